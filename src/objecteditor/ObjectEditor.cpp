#include "objecteditor/ObjectEditor.h"

#include "platform/PropertyEditorHook.h"

TObjectEditorForm::TObjectEditorForm(QWidget* Parent) : QWidget(Parent, Qt::Tool) {
  setObjectName("ObjectEditorForm");
  setWindowTitle("Object Editor");
  setGeometry(179, 238, 280, 640);
}

TObjectEditorForm::~TObjectEditorForm() { SetPropertyEditorHook(nullptr); }

void TObjectEditorForm::EnsureVisible(bool AMoveToTop) {
  show();
  if (AMoveToTop) {
    raise();
    activateWindow();
  }
}

void TObjectEditorForm::AddClasses(const std::vector<TClass>&) {}

void TObjectEditorForm::SetPropertyEditorHook(TPropertyEditorHook* Value) {
  if (Value == FPropertyEditorHook) return;
  if (FPropertyEditorHook) FPropertyEditorHook->RemoveAllHandlersForObject(static_cast<const void*>(this));
  FPropertyEditorHook = Value;
}
