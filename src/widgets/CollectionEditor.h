#pragma once
// TCollectionEditor: the small window in which the items of one collection shown by a property
// grid are listed, added, deleted and reordered, and the selected item's properties edited.
//
//   TCollectionEditor::ServeGrid(grid);  // the grid's "..." buttons and double clicks open windows
//   TCollectionEditor::Open(grid, collectionEditor);
//
// The window is titled "Editing <the collection's name path>" ("Editing MixedSierpinski.IFSs")
// and lists the items by their display names. Add, Delete, Move Up and Move Down are the
// collection property editor's item operations, run through the grid as its context menu runs
// them, so every change is reported through the hook (Modified, RefreshPropertyValues) and the
// grid and the document follow. Selecting an item selects its row in the grid as well and shows
// its properties (a reference item's Component) in a property grid of the window's own.
//
// A new window opens beside the window of its grid (to its right, or to its left where the
// screen has no room on the right), inside the screen's available area. The shortcuts of its
// grid's window (the actions of that window) work in it as well. There is at most one window
// per collection: opening it again brings the open one to the front. The window is a child of
// the grid and goes with it; closing it frees it. It follows the collection: the grid refreshes
// it whenever it re-reads its values (renames, items changed elsewhere) and after the hook
// reported a deletion, and it closes when the component that owns the collection, or the hook,
// is freed.
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/Object.h"

class QListWidget;
class QPushButton;
class TCollection;
class TCollectionItem;
class TCollectionPropertyEditor;
class TComponent;
class TFreeNotifier;
class TPersistent;
class TPropertyEditorHook;
class TTIPropertyGrid;

class TCollectionEditor : public QWidget {
  Q_OBJECT

public:
  // Makes AGrid's requests for a collection's window (CollectionEditRequested) open it; a failure
  // goes to the exception handler. The grids of the windows are served as well.
  static void ServeGrid(TTIPropertyGrid* AGrid);
  // The window for the collection of AEditor (a row of AGrid): the open one, brought to the front,
  // or a new one. nullptr when AEditor holds no collection.
  static TCollectionEditor* Open(TTIPropertyGrid* AGrid, const TCollectionPropertyEditor& AEditor);
  // The open window of ACollection; nullptr when there is none.
  static TCollectionEditor* Find(const TCollection* ACollection);

  ~TCollectionEditor() override;

  // The edited collection; nullptr once its owner is gone.
  TCollection* Collection() const;
  // Re-reads the title, the item list and the selected item's values.
  void Refresh();
  // Selects the item at AIndex in the list (-1: none).
  void SelectItem(int AIndex);
  int SelectedIndex() const;

  QListWidget* ItemList() const { return FItemList; }
  QPushButton* AddButton() const { return FAddButton; }
  QPushButton* DeleteButton() const { return FDeleteButton; }
  QPushButton* MoveUpButton() const { return FMoveUpButton; }
  QPushButton* MoveDownButton() const { return FMoveDownButton; }
  // The grid of the selected item's properties.
  TTIPropertyGrid* ItemGrid() const { return FItemGrid; }

private:
  TCollectionEditor(TTIPropertyGrid* AGrid, std::unique_ptr<TCollectionPropertyEditor> AEditor);
  // Open, through CallGuarded.
  static void OpenGuarded(TTIPropertyGrid* AGrid, const TCollectionPropertyEditor* AEditor);
  // Moves the window beside AWindow, inside the screen's available area.
  void PlaceBeside(const QWidget* AWindow);
  void CreateControls();
  void Watch();
  void Freed(TComponent* AComponent);
  // A component is about to be deleted: the items that hold it are cleared once it is gone.
  void PersistentDeleting(TPersistent* APersistent);
  void LeaveHook();
  // Runs an item operation of the collection's editor through the grid; the index it gives
  // becomes the selected item (a refused operation keeps the selection).
  void ChangeItems(const std::function<int(TCollectionPropertyEditor&)>& AOperation);
  void AddItem();
  void DeleteItem();
  void MoveItem(int ADelta);
  void MoveItemUp() { MoveItem(-1); }
  void MoveItemDown() { MoveItem(+1); }
  void ItemChosen();
  void UpdateButtons();
  TCollectionItem* SelectedItem() const;

  TTIPropertyGrid* FGrid;
  std::unique_ptr<TCollectionPropertyEditor> FEditor;
  TOwnedPtr<TFreeNotifier> FNotifier;
  TComponent* FOwnerComponent = nullptr;
  TPropertyEditorHook* FHook = nullptr;
  QListWidget* FItemList = nullptr;
  QPushButton* FAddButton = nullptr;
  QPushButton* FDeleteButton = nullptr;
  QPushButton* FMoveUpButton = nullptr;
  QPushButton* FMoveDownButton = nullptr;
  TTIPropertyGrid* FItemGrid = nullptr;
};
