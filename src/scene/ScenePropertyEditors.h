#pragma once
// The scene pack's property editors and their registration.
#include "platform/PersistentPropEdits.h"

// The editor of TGLCoordinates3 properties (Point, Translation, Axis, Scale): the value text
// "(x; y; z)" cannot be typed in; the sub-properties X, Y and Z edit the components through the
// coordinates' own setters, so that the owner hears of every change.
class TGLCoordinatesProperty : public TClassPropertyEditor {
  QM_PROPERTY_EDITOR(TGLCoordinatesProperty, TClassPropertyEditor)
  TPropertyAttributes GetAttributes() const override;
  std::string GetValueAt(int AIndex) const override;
};

// Registers the scene pack's property editors in the program's registry: TGLCoordinatesProperty
// for every property of type TGLCoordinates3.
void RegisterGLScenePropertyEditors();
