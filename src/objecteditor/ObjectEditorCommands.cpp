// The object editor's commands that change the document: Add Instance and Remove Instance.
#include <QTreeWidget>

#include "objecteditor/ObjectEditor.h"
#include "objecteditor/UniqueName.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/PropertyEditorHook.h"
#include "platform/Streaming.h"
#include "platform/StreamingParser.h"
#include "widgets/ItemPointer.h"

void TObjectEditorForm::AddMenuItemClick(QObject*) {
  TClass c = SelectedClass();
  if (!c || !c->IsComponentClass() || !FPropertyEditorHook) return;
  SetRoot(FPropertyEditorHook->LookupRoot());
  auto* root = dynamic_cast<TComponent*>(FRoot);
  if (!root) return;
  // Whatever the editor builds must be saved and read back: the document stays within the
  // reader's bound on objects.
  const size_t limit = TextLimits().Objects;
  if (TextObjectCount(root) + 1 > limit)
    throw EComponentError(Format("Cannot add an instance: a document holds at most %d objects, its root included",
                                 {static_cast<long long>(limit)}));
  TComponent* n = c->CreateComponent(root);
  MakeUniqueName(n);
  FPropertyEditorHook->PersistentAdded(n, false);
  FPropertyEditorHook->SelectOnlyThis(n);
}

void TObjectEditorForm::RemoveMenuItemClick(QObject*) {
  const auto selected = FInstanceListView->selectedItems();
  if (selected.isEmpty()) return;
  QTreeWidgetItem* item = selected.first();
  TPersistent* object = ItemPointer<TPersistent>(item);
  int row = FInstanceListView->indexOfTopLevelItem(item);
  if (object && FPropertyEditorHook) {
    FPropertyEditorHook->PersistentDeleting(object);
    FPropertyEditorHook->DeletePersistent(object);
  }
  // The object that now stands in the removed one's row (the new last one after the last).
  TPersistentSelectionList next;
  const int count = FInstanceListView->topLevelItemCount();
  if (row >= count) row = count - 1;
  if (row >= 0) next.Add(ItemPointer<TPersistent>(FInstanceListView->topLevelItem(row)));
  SetSelection(next);
}
