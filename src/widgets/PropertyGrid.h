#pragma once
// TTIPropertyGrid: a two-column tree (property, value) that shows and edits the published
// properties of the selected objects through the property editors.
//
//   grid->SetPropertyEditorHook(hook);        // not owned; the grid never frees a hook
//   grid->SetSelection(selection);            // copied; the grid shows the objects' properties
//   grid->RefreshPropertyValues();            // re-reads and redraws the values
//
// Rows follow the editors: one per visible published property, in declaration order; a
// property with sub-properties (an owned object, a collection, a collection item) is an
// expandable row. Values are drawn in maroon. A value the user typed or chose goes to the
// row's editor; with a hook the editor reports the change through the hook and the grid relies
// on the hook's RefreshPropertyValues to be told, without a hook the grid redraws by itself. A
// refused value is shown through the application's exception handler and the row shows the
// property's value again. Collections and their items have a context menu to add, delete and
// move items. In a grid that a collection editor serves (TCollectionEditor::ServeGrid, see
// CollectionEditor.h) a collection's value has a "..." button that asks for the collection's
// window (CollectionEditRequested), and so does a double click on the value; the grid itself
// knows nothing of that window.
//
// The grid follows the destruction of the components it shows: a freed component leaves the
// selection and the rows are rebuilt at once, so the grid never touches a freed object.
#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/PersistentSelectionList.h"

class QMenu;
class QPoint;
class QRect;
class QTreeWidget;
class QTreeWidgetItem;
class TFreeNotifier;
class TPropertyEditor;
class TPropertyEditorHook;
class TPropertyGridDelegate;
class TCollection;
class TCollectionPropertyEditor;
class TComponent;

class TTIPropertyGrid : public QWidget {
  Q_OBJECT

public:
  explicit TTIPropertyGrid(QWidget* AParent = nullptr);
  ~TTIPropertyGrid() override;

  TPropertyEditorHook* PropertyEditorHook() const { return FHook; }
  void SetPropertyEditorHook(TPropertyEditorHook* AValue);

  const TPersistentSelectionList& Selection() const { return FSelection; }
  // Copies AValue and rebuilds the rows.
  void SetSelection(const TPersistentSelectionList& AValue);

  // Re-reads every value and redraws it; rebuilds the rows whose sub-properties changed with the
  // value (a collection that gained or lost items).
  void RefreshPropertyValues();
  // The hook's lookup root changed: the rows are rebuilt with the editors' new context.
  void PropEditLookupRootChange();

  // The colour of the value column (#800000).
  static QColor ValueColor() { return QColor(0x80, 0x00, 0x00); }

  QTreeWidget* Tree() const { return FTree; }
  // The row of a property path: names from the top level down, joined by points ("Coords.X",
  // "Items.0.Component"); nullptr when there is none.
  QTreeWidgetItem* FindRow(const std::string& APath) const;
  // The editor behind a row; nullptr for an unknown row.
  TPropertyEditor* EditorOf(const QTreeWidgetItem* AItem) const;

  // The context menu of a row (nullptr when the row offers no commands).
  std::unique_ptr<QMenu> CreateContextMenu(QTreeWidgetItem* AItem);

  // Whether the row's value has the "..." button of the collection editor (a collection's row,
  // in a grid that a collection editor serves), and where the button is in the tree's viewport
  // (an empty rectangle without one).
  bool HasEditButton(const QTreeWidgetItem* AItem) const;
  QRect EditButtonRect(const QTreeWidgetItem* AItem) const;
  // Asks for the collection editor of a collection's row (CollectionEditRequested); nothing for
  // any other row.
  void EditCollection(QTreeWidgetItem* AItem);
  // Makes the row of ACollection's item at AIndex the current row, its collection expanded
  // (nothing when the grid does not show that collection).
  void SelectCollectionItem(const TCollection* ACollection, int AIndex);
  // Runs an action that changes the edited objects, with the rows held stable until it ends;
  // refused actions are reported and the values redrawn.
  void RunChange(const std::function<void()>& AAction);

signals:
  // The "..." button or a double click on the value of a collection's row: the collection's
  // window is wanted. AEditor is the row's editor, valid while the signal is delivered.
  void CollectionEditRequested(TCollectionPropertyEditor* AEditor);
  // RefreshPropertyValues has re-read the values: the collection windows of the grid follow.
  void PropertyValuesRefreshed();

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  friend class TPropertyGridDelegate;
  struct TRow;

  void Rebuild();
  void BuildRows(TRow* AParent, std::vector<std::unique_ptr<TPropertyEditor>> AEditors, int ADepth);
  void RefreshRows(std::vector<std::unique_ptr<TRow>>& ARows, bool& AStructureChanged);
  void ComponentFreed(TComponent* AComponent);
  // The tree's own signals.
  void TreeItemClicked(QTreeWidgetItem* AItem, int AColumn);
  void TreeItemDoubleClicked(QTreeWidgetItem* AItem, int AColumn);
  void ShowContextMenu(const QPoint& APos);
  void WatchSelection();
  void UnwatchSelection();
  TRow* RowOf(const QTreeWidgetItem* AItem) const;
  // The editor of a collection's row; nullptr for other rows and while the rows are stale.
  TCollectionPropertyEditor* CollectionEditorOf(const QTreeWidgetItem* AItem) const;
  std::string PathOf(const QTreeWidgetItem* AItem) const;
  void SaveViewState();
  void RestoreViewState();
  // The name column as wide as the longest property name needs.
  void FitNameColumn();

  // Called by the value editor when the user has finished an edit of AItem.
  void ApplyValue(QTreeWidgetItem* AItem, const std::string& AText);
  void AddCollectionItem(QTreeWidgetItem* AItem);
  void DeleteCollectionItem(QTreeWidgetItem* AItem);
  void MoveCollectionItem(QTreeWidgetItem* AItem, int ADelta);

  QTreeWidget* FTree = nullptr;
  TPropertyGridDelegate* FDelegate = nullptr;
  TPropertyEditorHook* FHook = nullptr;
  TPersistentSelectionList FSelection;
  // The components of the selection whose destruction the grid follows (kept apart, so that
  // letting go of them never reads an object of the selection that may be gone).
  std::vector<TComponent*> FWatched;
  std::vector<std::unique_ptr<TRow>> FRows;
  TOwnedPtr<TFreeNotifier> FNotifier;
  // While an edit runs, rebuilding would free the editor at work: it is deferred to its end.
  int FChanging = 0;
  bool FRebuildPending = false;
  // The rows refer to an object that has been freed; they are not used until rebuilt.
  bool FRowsStale = false;
  std::set<std::string> FExpandedPaths;
  std::string FCurrentPath;
};
