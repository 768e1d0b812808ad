/*
 * The object editor window: a class tree on top, a list of the instances of the selected class in
 * the middle, and a property grid below. AddClasses builds the tree by inheritance. Selecting a
 * class refills the list from the lookup root's components, and selecting an instance asks the
 * property editor hook to select only that object. The hook's handlers, registered in
 * SetPropertyEditorHook, bring a selection back through SetSelection, which marks the item and
 * class node and passes the selection to the grid. FTreeLock and FListLock mute the
 * selection-change handlers while the editor changes a selection itself, and FDestroying mutes
 * them during teardown.
 */
#include "objecteditor/ObjectEditor.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>

#include "platform/Component.h"
#include "platform/Debug.h"
#include "platform/Format.h"
#include "platform/PropertyEditorHook.h"
#include "platform/ScopeGuard.h"
#include "widgets/Anchors.h"
#include "widgets/CollectionEditor.h"
#include "widgets/ExceptionHandler.h"
#include "widgets/ItemPointer.h"
#include "widgets/PropertyGrid.h"
#include "widgets/SuspendUpdates.h"

namespace {

// Instance list items sort by their caption, letter case ignored.
class TInstanceItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Only the caption in column 0 is compared, in any letter case, so "beta" sorts before "Gamma"
  // although 'G' comes before 'b' in a case-sensitive order. The header is not clickable, so
  // column 0 stays the sort column.
  bool operator<(const QTreeWidgetItem& AOther) const override {
    return text(0).compare(AOther.text(0), Qt::CaseInsensitive) < 0;
  }
};

// Reads back the class pointer that AddClass stored on a tree node.
TClass NodeClass(const QTreeWidgetItem* ANode) { return ItemPointer<const TClassInfo>(ANode); }

// Reads back the object that RefreshInstances stored on a list item.
TPersistent* ItemObject(const QTreeWidgetItem* AItem) { return ItemPointer<TPersistent>(AItem); }

// The tree and the panel below it keep their height and stretch with the window's width.
constexpr unsigned StretchAcross = akLeft | akTop | akRight;

// Both views use single selection, so the first selected item is the only one; nullptr when
// nothing is selected.
QTreeWidgetItem* SelectedItem(const QTreeWidget* AView) {
  const auto selected = AView->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

}  // namespace

// A sizable tool window whose only button is the close box: no minimise, no maximise.
constexpr Qt::WindowFlags ToolWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

TObjectEditorForm::TObjectEditorForm(QWidget* AParent) : QWidget(AParent, ToolWindowFlags) {
  setObjectName("ObjectEditorForm");
  setWindowTitle("Object Editor");
  setGeometry(179, 238, 280, 640);
  // Window managers that offer minimise and maximise to every utility window, whatever the window
  // asks (openbox among them), leave them out for a tool bar's window; the utility type stays
  // behind it for the others. The type is the native window's, so that window is made first.
  create();
  setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
  // The widgets and menu actions must exist before ConnectEvents wires their signals; FormCreate
  // runs last, on a complete form.
  CreateComponents();
  ConnectEvents();
  FormCreate(this);
}

TObjectEditorForm::~TObjectEditorForm() {
  // Leave the hook first; the selection and the components go after it.
  if (FPropertyEditorHook) FPropertyEditorHook->RemoveAllHandlersForObject(static_cast<const void*>(this));
  FPropertyEditorHook = nullptr;
  FormDestroy(this);
  // Set before the selection is cleared and the views are deleted, so any selection or viewport
  // event raised by the teardown returns early in the handlers and in eventFilter.
  FDestroying = true;
  FSelection.Clear();
  // The components are freed here, while the editor is whole: views that report changes on
  // their way out find the editor ignoring them.
  FClassTreeView->viewport()->removeEventFilter(this);
  delete FTIPropertyGrid;
  // The instance list is a child of this panel and is deleted with it, which is why
  // FInstanceListView is only set to null below.
  delete FInstanceListViewPanel;
  delete FClassTreeView;
  delete FNodePopupMenu;
  delete FInstancePopupMenu;
  FTIPropertyGrid = nullptr;
  FInstanceListViewPanel = nullptr;
  FInstanceListView = nullptr;
  FClassTreeView = nullptr;
  FNodePopupMenu = nullptr;
  FInstancePopupMenu = nullptr;
}

void TObjectEditorForm::CreateComponents() {
  auto* anchors = new TAnchorLayout(this);
  CreateClassTree(anchors);
  CreateInstanceList(anchors);
  CreatePropertyGrid(anchors);
  CreatePopupMenus();
  // Tab order: the tree, the grid, the list; the tree has the focus.
  setTabOrder(FClassTreeView, FTIPropertyGrid->Tree());
  setTabOrder(FTIPropertyGrid->Tree(), FInstanceListView);
  FClassTreeView->setFocus();
}

void TObjectEditorForm::CreateClassTree(TAnchorLayout* AAnchors) {
  FClassTreeView = new QTreeWidget(this);
  FClassTreeView->setObjectName("ClassTreeView");
  FClassTreeView->setColumnCount(1);
  FClassTreeView->setHeaderHidden(true);
  FClassTreeView->setSortingEnabled(false);
  FClassTreeView->setRootIsDecorated(true);
  FClassTreeView->setItemsExpandable(true);
  FClassTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FClassTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
  FClassTreeView->setContextMenuPolicy(Qt::DefaultContextMenu);
  // The filter lets eventFilter take right clicks and context-menu events on the tree before the
  // tree handles them.
  FClassTreeView->viewport()->installEventFilter(this);
  // Its bottom edge follows the panel below it, which keeps its height.
  AAnchors->Place(FClassTreeView, QRect(7, 7, 267, 178), StretchAcross);
}

void TObjectEditorForm::CreateInstanceList(TAnchorLayout* AAnchors) {
  FInstanceListViewPanel = new QWidget(this);
  FInstanceListViewPanel->setObjectName("InstanceListViewPanel");
  // Custom context menus make the panel and the list emit customContextMenuRequested, which
  // ConnectEvents routes to InstanceListContextMenu.
  FInstanceListViewPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  // Its bottom edge follows the grid's top, which stays in place.
  AAnchors->Place(FInstanceListViewPanel, QRect(8, 192, 266, 169), StretchAcross);

  auto* panelAnchors = new TAnchorLayout(FInstanceListViewPanel);
  FInstanceListView = new QTreeWidget(FInstanceListViewPanel);
  FInstanceListView->setObjectName("InstanceListView");
  FInstanceListView->setColumnCount(2);
  FInstanceListView->setHeaderLabels({"Name", "Class"});
  FInstanceListView->setColumnWidth(0, 120);
  FInstanceListView->setColumnWidth(1, 100);
  FInstanceListView->setRootIsDecorated(false);
  FInstanceListView->setItemsExpandable(false);
  FInstanceListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FInstanceListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FInstanceListView->setSelectionMode(QAbstractItemView::SingleSelection);
  FInstanceListView->header()->setSectionsClickable(false);
  // Sorting is on with the indicator hidden: the list stays ordered by name through
  // TInstanceItem's comparison, and items added by RefreshInstances take their sorted place.
  FInstanceListView->setSortingEnabled(true);
  FInstanceListView->header()->setSortIndicatorShown(false);
  FInstanceListView->sortByColumn(0, Qt::AscendingOrder);
  FInstanceListView->setContextMenuPolicy(Qt::CustomContextMenu);
  panelAnchors->Place(FInstanceListView, QRect(0, 0, 267, 169), akAll);
}

void TObjectEditorForm::CreatePropertyGrid(TAnchorLayout* AAnchors) {
  FTIPropertyGrid = new TTIPropertyGrid(this);
  FTIPropertyGrid->setObjectName("TIPropertyGrid");
  TCollectionEditor::ServeGrid(FTIPropertyGrid);
  AAnchors->Place(FTIPropertyGrid, QRect(7, 368, 267, 266), akAll);
}

void TObjectEditorForm::CreatePopupMenus() {
  FNodePopupMenu = new QMenu(this);
  FNodePopupMenu->setObjectName("NodePopupMenu");
  FAddMenuItem = FNodePopupMenu->addAction("&Add Instance");
  FAddMenuItem->setObjectName("AddMenuItem");

  FInstancePopupMenu = new QMenu(this);
  FInstancePopupMenu->setObjectName("InstancePopupMenu");
  FRemoveMenuItem = FInstancePopupMenu->addAction("&Remove Instance");
  FRemoveMenuItem->setObjectName("RemoveMenuItem");
}

void TObjectEditorForm::ConnectEvents() {
  connect(FClassTreeView, &QTreeWidget::itemSelectionChanged, this,
          &TObjectEditorForm::ClassTreeViewItemSelectionChanged);
  connect(FInstanceListView, &QTreeWidget::itemSelectionChanged, this,
          &TObjectEditorForm::InstanceListViewItemSelectionChanged);
  // The list reports the position in its viewport's coordinates, the panel in its own, so each
  // lambda maps the point from the widget that reported it.
  connect(FInstanceListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { InstanceListContextMenu(FInstanceListView->viewport(), APos); });
  connect(FInstanceListViewPanel, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { InstanceListContextMenu(FInstanceListViewPanel, APos); });
  connect(FAddMenuItem, &QAction::triggered, this, [this] { CallGuarded([this] { AddMenuItemClick(FAddMenuItem); }); });
  connect(FRemoveMenuItem, &QAction::triggered, this,
          [this] { CallGuarded([this] { RemoveMenuItemClick(FRemoveMenuItem); }); });
}

void TObjectEditorForm::ClassTreeViewItemSelectionChanged() {
  // FTreeLock is raised while SelectClassNode or ClassTreeRightClick set the current node; those
  // methods then call ClassTreeViewSelectionChanged once themselves.
  if (FDestroying || FTreeLock > 0) return;
  CallGuarded([this] { ClassTreeViewSelectionChanged(FClassTreeView); });
}

void TObjectEditorForm::InstanceListViewItemSelectionChanged() {
  if (FDestroying || FListLock > 0) return;
  QTreeWidgetItem* item = SelectedItem(FInstanceListView);
  // ASelected is false when the selection became empty, so clearing the list never reaches the
  // hook.
  CallGuarded([&] { InstanceListViewSelectItem(FInstanceListView, item, item != nullptr); });
}

void TObjectEditorForm::FormCreate(QObject*) {}

void TObjectEditorForm::FormDestroy(QObject*) {}

// Window.

void TObjectEditorForm::EnsureVisible(bool AMoveToTop) {
  QRect frame = frameGeometry();
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect avail = screen->availableGeometry();
    const QRect visible = frame.intersected(avail);
    // The areas are computed in 64 bits so that large rectangles cannot overflow an int product.
    const qint64 visibleArea = qint64(visible.width()) * visible.height();
    const qint64 frameArea = qint64(frame.width()) * frame.height();
    // Largely outside: less than half of the window on the screen.
    if (2 * visibleArea < frameArea) {
      const int x = std::max(avail.left(), std::min(frame.left(), avail.right() + 1 - frame.width()));
      const int y = std::max(avail.top(), std::min(frame.top(), avail.bottom() + 1 - frame.height()));
      move(x, y);
    }
  }
  if (isMinimized()) showNormal();
  else show();
  if (AMoveToTop) {
    raise();
    activateWindow();
  }
}

void TObjectEditorForm::closeEvent(QCloseEvent* AEvent) {
  // caHide is the starting value, so a FormClose that fails inside CallGuarded still leaves the
  // window hidden.
  TCloseAction action = caHide;
  CallGuarded([&] { FormClose(this, action); });
  switch (action) {
    case caNone:
      AEvent->ignore();
      break;
    case caMinimize:
      AEvent->ignore();
      showMinimized();
      break;
    case caHide:
    case caFree:  // the main window frees the editor; closing never does
      AEvent->accept();
      break;
  }
}

void TObjectEditorForm::FormClose(QObject*, TCloseAction& ACloseAction) { ACloseAction = caHide; }

// Class tree.

void TObjectEditorForm::AddClasses(const std::vector<TClass>& AClasses) {
  const auto updates = SuspendUpdates(FClassTreeView);
  for (TClass c : AClasses) AddClass(c);
}

// Returns the deepest node whose class AClass inherits from, the class's own node included;
// nullptr when no top-level node is an ancestor. Example: with TComponent > TTransformation in the
// tree, TCompoundTransformation gives the TTransformation node. At each level only the first
// matching sibling is followed.
QTreeWidgetItem* TObjectEditorForm::FindClassNode(TClass AClass) const {
  if (!AClass) return nullptr;
  QTreeWidgetItem* result = nullptr;
  // Walk down the line of AClass's ancestors: into a matching node's children, else on to the
  // next sibling.
  QTreeWidgetItem* parent = nullptr;
  int index = 0;
  for (;;) {
    const int count = parent ? parent->childCount() : FClassTreeView->topLevelItemCount();
    if (index >= count) break;
    QTreeWidgetItem* node = parent ? parent->child(index) : FClassTreeView->topLevelItem(index);
    if (AClass->InheritsFrom(NodeClass(node))) {
      result = node;
      parent = node;
      index = 0;
    } else {
      ++index;
    }
  }
  return result;
}

// The class goes under its deepest ancestor already in the tree, and existing nodes are never
// moved under it, so ancestors must be added before their descendants to nest. A class whose node
// already exists adds nothing.
void TObjectEditorForm::AddClass(TClass AClass) {
  if (!AClass) return;
  QTreeWidgetItem* parent = FindClassNode(AClass);
  if (parent && NodeClass(parent) == AClass) return;
  const auto updates = SuspendUpdates(FClassTreeView);
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FClassTreeView);
  const QString caption = QString::fromStdString(AClass->ClassName());
  node->setText(0, caption);
  node->setToolTip(0, caption);
  SetItemPointer(node, AClass);
  // Expanding the parent keeps the new node visible.
  if (parent) parent->setExpanded(true);
}

TClass TObjectEditorForm::SelectedClass() const { return NodeClass(SelectedItem(FClassTreeView)); }

void TObjectEditorForm::SelectClassNode(TClass AClass, bool AKeep) {
  if (!AClass) return;
  // With AKeep, a class that descends from the selected one keeps the current node, since the list
  // already shows its instances.
  if (AKeep) {
    TClass selected = SelectedClass();
    if (selected && AClass->InheritsFrom(selected)) return;
  }
  QTreeWidgetItem* node = FindClassNode(AClass);
  if (!node) return;
  {
    const auto lock = ScopedCount(FTreeLock);
    FClassTreeView->setCurrentItem(node);
    FClassTreeView->scrollToItem(node);
  }
  // The tree lock muted the signal, so the change is handled here once; it refills the list only
  // when the class differs from FShownClass.
  ClassTreeViewSelectionChanged(FClassTreeView);
}

void TObjectEditorForm::ClassTreeViewSelectionChanged(QObject*) {
  // Skipping equal classes avoids emptying and refilling the list, which would drop the row
  // selection.
  if (SelectedClass() != FShownClass) RefreshInstances();
}

bool TObjectEditorForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (!FDestroying && AWatched == FClassTreeView->viewport()) {
    if (AEvent->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(AEvent);
      // A right press is consumed: it selects the node under the pointer, and the menu comes with
      // the separate ContextMenu event.
      if (mouse->button() == Qt::RightButton) {
        ClassTreeRightClick(mouse->position().toPoint());
        return true;
      }
    } else if (AEvent->type() == QEvent::ContextMenu) {
      auto* menu = static_cast<QContextMenuEvent*>(AEvent);
      QPoint pos = menu->pos();
      // A keyboard menu request opens at the selected node's centre; with no selection, (-1, -1)
      // hits no node, so no menu appears.
      if (menu->reason() != QContextMenuEvent::Mouse) {
        QTreeWidgetItem* current = SelectedItem(FClassTreeView);
        pos = current ? FClassTreeView->visualItemRect(current).center() : QPoint(-1, -1);
      }
      ClassTreeContextMenu(pos);
      return true;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TObjectEditorForm::ClassTreeRightClick(const QPoint& APos) {
  // A right click selects what lies under the pointer: on an empty area no node at all.
  QTreeWidgetItem* node = FClassTreeView->itemAt(APos);
  {
    const auto lock = ScopedCount(FTreeLock);
    if (node) {
      FClassTreeView->setCurrentItem(node);
    } else {
      FClassTreeView->clearSelection();
      FClassTreeView->setCurrentItem(nullptr);
    }
  }
  CallGuarded([this] { ClassTreeViewSelectionChanged(FClassTreeView); });
}

void TObjectEditorForm::ClassTreeContextMenu(const QPoint& APos) {
  bool handled = false;
  // A failed handler shows no menu; otherwise ClassTreeViewContextPopup has chosen
  // FClassTreePopupMenu, which is null over an empty area.
  if (!CallGuarded([&] { ClassTreeViewContextPopup(FClassTreeView, APos, handled); })) return;
  if (handled || !FClassTreePopupMenu) return;
  FClassTreePopupMenu->popup(FClassTreeView->viewport()->mapToGlobal(APos));
}

void TObjectEditorForm::ClassTreeViewContextPopup(QObject*, const QPoint& AMousePos, bool&) {
  QTreeWidgetItem* node = FClassTreeView->itemAt(AMousePos);
  if (node) {
    // Instances can be added only for a leaf class, a node with no children.
    FAddMenuItem->setEnabled(node->childCount() == 0);
    FClassTreePopupMenu = FNodePopupMenu;
  } else {
    FClassTreePopupMenu = nullptr;
  }
}

// Instance list.

TPersistent* TObjectEditorForm::SelectedInstance() const { return ItemObject(SelectedItem(FInstanceListView)); }

// A linear scan over the list's rows, comparing the stored object pointers.
QTreeWidgetItem* TObjectEditorForm::FindInstanceItem(const TPersistent* AObject) const {
  if (!AObject) return nullptr;
  for (int i = 0; i < FInstanceListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FInstanceListView->topLevelItem(i);
    if (ItemObject(item) == AObject) return item;
  }
  return nullptr;
}

void TObjectEditorForm::SetListSelection(QTreeWidgetItem* AItem) {
  // The lock keeps this programmatic change from reaching InstanceListViewItemSelectionChanged and
  // so from calling the hook back.
  const auto lock = ScopedCount(FListLock);
  if (AItem) {
    FInstanceListView->setCurrentItem(AItem);
    FInstanceListView->scrollToItem(AItem);
  } else {
    FInstanceListView->clearSelection();
    FInstanceListView->setCurrentItem(nullptr);
  }
}

void TObjectEditorForm::SelectInstanceItem(TPersistent* AObject) {
  if (!AObject) return;
  // An object that is not listed leaves no item selected.
  SetListSelection(FindInstanceItem(AObject));
}

void TObjectEditorForm::RefreshInstances() {
  {
    // The lock spans the clear and the refill, so emptying the list does not count as a user
    // deselection.
    const auto lock = ScopedCount(FListLock);
    const auto updates = SuspendUpdates(FInstanceListView);
    FInstanceListView->clear();
    TClass c = SelectedClass();
    FShownClass = c;
    auto* root = dynamic_cast<TComponent*>(FRoot);
    // Instances are listed only with a hook and a lookup root that is a TComponent; otherwise the
    // list stays empty while FShownClass still records the class.
    if (c && FPropertyEditorHook && root) {
      for (TComponent* component : root->ComponentList()) {
        if (!component->InheritsFrom(c)) continue;
        auto* item = new TInstanceItem();
        item->setText(0, QString::fromStdString(component->Name()));
        item->setText(1, QString::fromStdString(component->ClassName()));
        SetItemPointer<TPersistent>(item, component);
        FInstanceListView->addTopLevelItem(item);
      }
    }
  }
  // Runs after the lock is released; the selection's first object is marked again if the new class
  // lists it.
  if (!FSelection.IsEmpty()) SelectInstanceItem(FSelection.First());
}

void TObjectEditorForm::InstanceListViewSelectItem(QObject*, QTreeWidgetItem*, bool ASelected) {
  if (!ASelected) return;
  TPersistent* instance = SelectedInstance();
  if (FPropertyEditorHook && instance) FPropertyEditorHook->SelectOnlyThis(instance);
}

void TObjectEditorForm::InstanceListContextMenu(QWidget* ASource, const QPoint& APos) {
  FInstancePopupMenu->popup(ASource->mapToGlobal(APos));
}

// Selection and root.

void TObjectEditorForm::SetSelection(const TPersistentSelectionList& AValue) {
  // An equal selection returns early, so a selection the hook reports back unchanged causes no
  // refresh.
  if (AValue.IsEqual(FSelection)) return;
  FSelection.Assign(AValue);
  RefreshSelection();
}

void TObjectEditorForm::RefreshSelection() {
  // An empty selection changes nothing, and the grid keeps what it showed.
  TPersistent* p = FSelection.First();
  if (!p) return;
  SelectInstanceItem(p);
  // When the node changes, RefreshInstances refills the list and marks the selected item again
  // itself.
  SelectClassNode(p->ClassType(), true);
  DebugLn(Format("TIPropertyGrid.Selection := %s", {p->GetNamePath()}));
  FTIPropertyGrid->SetSelection(FSelection);
}

void TObjectEditorForm::SetRoot(TPersistent* AValue) {
  if (AValue == FRoot) return;
  FRoot = AValue;
  RefreshInstances();
}

// Hook.

void TObjectEditorForm::SetPropertyEditorHook(TPropertyEditorHook* AValue) {
  if (AValue == FPropertyEditorHook) return;
  // Every handler is registered with this form as its object, so one call removes all of them from
  // the old hook.
  if (FPropertyEditorHook) FPropertyEditorHook->RemoveAllHandlersForObject(static_cast<const void*>(this));
  FPropertyEditorHook = AValue;
  if (AValue) {
    AValue->AddHandlerGetSelection({this, &TObjectEditorForm::PropHookGetSelection});
    AValue->AddHandlerSetSelection({this, &TObjectEditorForm::PropHookSetSelection});
    AValue->AddHandlerRefreshPropertyValues({this, &TObjectEditorForm::PropHookRefreshPropertyValues});
    AValue->AddHandlerChangeLookupRoot({this, &TObjectEditorForm::PropHookChangeLookupRoot});
    AValue->AddHandlerPersistentAdded({this, &TObjectEditorForm::PropHookPersistentAdded});
    AValue->AddHandlerPersistentDeleting({this, &TObjectEditorForm::PropHookPersistentDeleting});
    AValue->AddHandlerComponentRenamed({this, &TObjectEditorForm::PropHookComponentRenamed});
    // The root is set first, so the list is filled before the hook's selection is applied to it.
    SetRoot(AValue->LookupRoot());
    AValue->GetSelection(FSelection);
    RefreshSelection();
  } else {
    SetRoot(nullptr);
  }
  FTIPropertyGrid->SetPropertyEditorHook(AValue);
}

void TObjectEditorForm::PropHookGetSelection(TPersistentSelectionList& ASelection) {
  // An assignment is skipped when the hook passes the form's own list.
  if (&ASelection != &FSelection) ASelection.Assign(FSelection);
}

void TObjectEditorForm::PropHookSetSelection(const TPersistentSelectionList& ASelection) { SetSelection(ASelection); }

void TObjectEditorForm::PropHookRefreshPropertyValues() {
  DebugLn("TIPropertyGrid.RefreshPropertyValues");
  FTIPropertyGrid->RefreshPropertyValues();
}

void TObjectEditorForm::PropHookChangeLookupRoot() {
  DebugLn("TIPropertyGrid.PropHookChangeLookupRoot");
  FTIPropertyGrid->PropEditLookupRootChange();
  if (FPropertyEditorHook) SetRoot(FPropertyEditorHook->LookupRoot());
}

void TObjectEditorForm::PropHookPersistentAdded(TPersistent* APersistent, bool) {
  // The list is refreshed only when the new object belongs to the class it shows.
  if (FShownClass && APersistent && APersistent->InheritsFrom(FShownClass)) RefreshInstances();
}

void TObjectEditorForm::PropHookPersistentDeleting(TPersistent* APersistent) {
  // The object is about to be freed: the editor's selection must not keep it either.
  FSelection.Remove(APersistent);
  QTreeWidgetItem* item = FindInstanceItem(APersistent);
  if (!item) return;
  // Deleting the selected row changes the selection; the lock keeps that from reaching the hook.
  const auto lock = ScopedCount(FListLock);
  const bool wasSelected = item->isSelected();
  delete item;
  // Deleting the selected row must not select another one by itself.
  if (wasSelected) SetListSelection(nullptr);
}

void TObjectEditorForm::PropHookComponentRenamed(TComponent* AComponent) {
  QTreeWidgetItem* item = FindInstanceItem(AComponent);
  if (!item) return;
  const auto lock = ScopedCount(FListLock);
  // With sorting on, a renamed row may move to another place; it is scrolled into view there.
  item->setText(0, QString::fromStdString(AComponent->Name()));
  FInstanceListView->scrollToItem(item);
}
