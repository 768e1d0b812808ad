/*
 * Implements the coordinates property editor and registers it for every TGLCoordinates3 property.
 */
#include "scene/ScenePropertyEditors.h"

#include "platform/PropEditRegistry.h"
#include "platform/PropEditors.h"
#include "scene/Coordinates.h"

QM_IMPLEMENT_PROPERTY_EDITOR(TGLCoordinatesProperty)

TPropertyAttributes TGLCoordinatesProperty::GetAttributes() const {
  return paMultiSelect | paSubProperties | paReadOnly;
}

std::string TGLCoordinatesProperty::GetValueAt(int AIndex) const {
  auto* c = dynamic_cast<TGLCoordinates3*>(GetObjectValueAt(AIndex));
  // A value that is not a TGLCoordinates3, nil included, shows SPropNone.
  if (!c) return SPropNone;
  // Coordinates (1, 2, 3) read as "(1; 2; 3)", each component formatted by SingleToPropText.
  return "(" + SingleToPropText(c->X()) + "; " + SingleToPropText(c->Y()) + "; " + SingleToPropText(c->Z()) + ")";
}

void RegisterGLScenePropertyEditors() {
  RegisterPropertyEditor(TGLCoordinates3::StaticClass()->TypeInfo(), nullptr, "",
                         TGLCoordinatesProperty::EditorClass());
}
