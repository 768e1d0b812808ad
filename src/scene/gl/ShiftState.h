#pragma once
// The keys and mouse buttons held during a mouse event, independent of the window toolkit.
#include <Qt>

#include "scene/EnumSet.h"

enum TShiftStateEnum : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle };
using TShiftState = TEnumSet<TShiftStateEnum>;

inline constexpr TShiftStateEnum AllShiftStates[] = {ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle};

// Whether every member of ARequired is held in AHeld (an empty ARequired is always met).
constexpr bool ShiftStateIncludes(TShiftState AHeld, TShiftState ARequired) {
  for (TShiftStateEnum s : AllShiftStates)
    if (ARequired.Contains(s) && !AHeld.Contains(s)) return false;
  return true;
}

// The shift state of Qt's buttons and keyboard modifiers.
TShiftState ShiftStateFromQt(Qt::MouseButtons AButtons, Qt::KeyboardModifiers AModifiers);
