/*
 * Maps Qt's mouse buttons and keyboard modifiers onto the toolkit-independent shift state, one
 * member per held flag; other buttons and modifiers are dropped.
 */
#include "scene/gl/ShiftState.h"

TShiftState ShiftStateFromQt(Qt::MouseButtons AButtons, Qt::KeyboardModifiers AModifiers) {
  TShiftState s;
  if (AModifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (AModifiers & Qt::AltModifier) s.Include(ssAlt);
  if (AModifiers & Qt::ControlModifier) s.Include(ssCtrl);
  if (AButtons & Qt::LeftButton) s.Include(ssLeft);
  if (AButtons & Qt::RightButton) s.Include(ssRight);
  if (AButtons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}
