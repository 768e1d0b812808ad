#pragma once
// The keys and mouse buttons held during a mouse event, independent of the window toolkit.
#include <Qt>

#include "scene/EnumSet.h"

enum TShiftStateEnum : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle };
using TShiftState = TEnumSet<TShiftStateEnum>;

inline constexpr TShiftStateEnum AllShiftStates[] = {ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle};

// Whether every member of Required is held in Held (an empty Required is always met).
constexpr bool ShiftStateIncludes(TShiftState Held, TShiftState Required) {
  for (TShiftStateEnum s : AllShiftStates)
    if (Required.Contains(s) && !Held.Contains(s)) return false;
  return true;
}

// The shift state of Qt's buttons and keyboard modifiers.
TShiftState ShiftStateFromQt(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers);
