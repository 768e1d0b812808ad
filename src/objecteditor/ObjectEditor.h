#pragma once
// TObjectEditorForm: the tool window that shows the document's classes as a tree, the instances
// of the chosen class, and a property grid for the chosen instance.
#include <QWidget>
#include <vector>

#include "platform/Object.h"

class TPropertyEditorHook;

class TObjectEditorForm : public QWidget {
public:
  explicit TObjectEditorForm(QWidget* Parent = nullptr);
  ~TObjectEditorForm() override;

  // Moves the window onto the screen where needed, shows it and brings it to the front.
  void EnsureVisible(bool AMoveToTop);
  void AddClasses(const std::vector<TClass>& Classes);
  TPropertyEditorHook* PropertyEditorHook() const { return FPropertyEditorHook; }
  void SetPropertyEditorHook(TPropertyEditorHook* Value);

private:
  TPropertyEditorHook* FPropertyEditorHook = nullptr;
};
