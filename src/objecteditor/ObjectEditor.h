#pragma once
// TObjectEditorForm: the tool window that shows the document's classes as a tree, the instances
// of the chosen class, and a property grid for the chosen instance.
//
// The editor holds no document data of its own: it lists the components of the hook's lookup
// root, makes selections through the hook and follows the hook's reports of selection,
// addition, deletion and renaming. Selections made from code in the instance list are not
// passed on to the hook (only a user's choice is); selections made from code in the class tree
// refill the instance list just as a user's choice does.
//
// Its components are reached through accessors named after them.
#include <QWidget>
#include <vector>

#include "platform/Object.h"
#include "platform/PersistentSelectionList.h"

class QMenu;
class QAction;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class TAnchorLayout;
class TComponent;
class TPersistent;
class TPropertyEditorHook;
class TTIPropertyGrid;

// What closing a window does with it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TObjectEditorForm : public QWidget {
public:
  explicit TObjectEditorForm(QWidget* AParent = nullptr);
  ~TObjectEditorForm() override;

  // Moves the window back onto the screen when it lies largely outside, shows it, restores it
  // when minimised and, with AMoveToTop, brings it to the front.
  void EnsureVisible(bool AMoveToTop);

  // Class tree.
  // AddClass for each class in order, the tree redrawn once at the end.
  void AddClasses(const std::vector<TClass>& AClasses);
  // Adds a node for AClass as the last child of the deepest node of an ancestor (a top-level
  // node when there is none); a class that has a node already is skipped.
  void AddClass(TClass AClass);
  // The deepest node whose class is AClass or one of its ancestors; nullptr when none.
  QTreeWidgetItem* FindClassNode(TClass AClass) const;
  // The class of the selected node; nullptr when no node is selected.
  TClass SelectedClass() const;
  // Selects the deepest node covering AClass, unless AKeep is set and the selected node's class
  // covers AClass already. Nothing when no node covers AClass.
  void SelectClassNode(TClass AClass, bool AKeep);
  // The class whose instances the list holds since its last refill (nullptr before the first
  // refill and when no class node was selected then).
  TClass GetShownClass() const { return FShownClass; }

  // Instance list.
  // The object of the selected item; nullptr when no item is selected.
  TPersistent* SelectedInstance() const;
  // Selects the item of AObject when there is one; nothing for nullptr.
  void SelectInstanceItem(TPersistent* AObject);
  // Refills the list with the root's components of the selected class and its descendants.
  void RefreshInstances();
  // The item of AObject; nullptr when it is not listed.
  QTreeWidgetItem* FindInstanceItem(const TPersistent* AObject) const;

  // Selection.
  const TPersistentSelectionList& Selection() const { return FSelection; }
  // Copies AValue and shows it, unless it holds the same objects in the same order already.
  void SetSelection(const TPersistentSelectionList& AValue);
  // Shows the first selected object in the lists and hands the selection to the grid.
  void RefreshSelection();

  TPersistent* Root() const { return FRoot; }
  // Takes over another root and refills the list.
  void SetRoot(TPersistent* AValue);

  TPropertyEditorHook* PropertyEditorHook() const { return FPropertyEditorHook; }
  // Leaves the old hook completely and subscribes to AValue.
  void SetPropertyEditorHook(TPropertyEditorHook* AValue);

  // The popup menu the class tree opens on a context-menu request (set per request).
  QMenu* ClassTreePopupMenu() const { return FClassTreePopupMenu; }

  // Hook handlers.
  void PropHookGetSelection(TPersistentSelectionList& ASelection);
  void PropHookSetSelection(const TPersistentSelectionList& ASelection);
  void PropHookRefreshPropertyValues();
  void PropHookChangeLookupRoot();
  void PropHookPersistentAdded(TPersistent* APersistent, bool ASelect);
  void PropHookPersistentDeleting(TPersistent* APersistent);
  void PropHookComponentRenamed(TComponent* AComponent);

  // Event handlers.
  void FormCreate(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void FormClose(QObject* Sender, TCloseAction& ACloseAction);
  // AMousePos in the tree's viewport coordinates.
  void ClassTreeViewContextPopup(QObject* Sender, const QPoint& AMousePos, bool& AHandled);
  void ClassTreeViewSelectionChanged(QObject* Sender);
  void InstanceListViewSelectItem(QObject* Sender, QTreeWidgetItem* AItem, bool ASelected);
  // Refuses (EComponentError) an instance that would take the document past the reader's bound
  // on objects, so that whatever the editor builds can be saved and read back.
  void AddMenuItemClick(QObject* Sender);
  void RemoveMenuItemClick(QObject* Sender);

  // The window's components, by their names (the window owns them).
  QTreeWidget* ClassTreeView() const { return FClassTreeView; }
  QTreeWidget* InstanceListView() const { return FInstanceListView; }
  QWidget* InstanceListViewPanel() const { return FInstanceListViewPanel; }
  TTIPropertyGrid* TIPropertyGrid() const { return FTIPropertyGrid; }
  QMenu* NodePopupMenu() const { return FNodePopupMenu; }
  QAction* AddMenuItem() const { return FAddMenuItem; }
  QMenu* InstancePopupMenu() const { return FInstancePopupMenu; }
  QAction* RemoveMenuItem() const { return FRemoveMenuItem; }

protected:
  void closeEvent(QCloseEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  // The components, from the top: the class tree, the instance list on its panel, the property
  // grid; then the popup menus of the tree and the list.
  void CreateComponents();
  void CreateClassTree(TAnchorLayout* AAnchors);
  void CreateInstanceList(TAnchorLayout* AAnchors);
  void CreatePropertyGrid(TAnchorLayout* AAnchors);
  void CreatePopupMenus();
  void ConnectEvents();
  // The selection signals of the tree and the list: the user's changes reach the handlers above,
  // through CallGuarded; changes from code (under FTreeLock, FListLock) and during destruction
  // reach nothing.
  void ClassTreeViewItemSelectionChanged();
  void InstanceListViewItemSelectionChanged();
  // Selects AItem (nullptr: none) in the list without raising the list's OnSelectItem.
  void SetListSelection(QTreeWidgetItem* AItem);
  void ClassTreeRightClick(const QPoint& APos);
  void ClassTreeContextMenu(const QPoint& APos);
  void InstanceListContextMenu(QWidget* ASource, const QPoint& APos);

  TPropertyEditorHook* FPropertyEditorHook = nullptr;
  TPersistent* FRoot = nullptr;
  TPersistentSelectionList FSelection;
  TClass FShownClass = nullptr;
  QMenu* FClassTreePopupMenu = nullptr;
  // Above zero while the list is changed from code: its selection events are not the user's.
  int FListLock = 0;
  // Above zero while the tree's selection is changed from code, which then runs
  // ClassTreeViewSelectionChanged itself.
  int FTreeLock = 0;
  bool FDestroying = false;

  // The window's components.
  QTreeWidget* FClassTreeView = nullptr;
  QTreeWidget* FInstanceListView = nullptr;
  QWidget* FInstanceListViewPanel = nullptr;
  TTIPropertyGrid* FTIPropertyGrid = nullptr;
  QMenu* FNodePopupMenu = nullptr;
  QAction* FAddMenuItem = nullptr;
  QMenu* FInstancePopupMenu = nullptr;
  QAction* FRemoveMenuItem = nullptr;
};
