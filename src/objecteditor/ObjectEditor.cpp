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
#include "widgets/ExceptionHandler.h"
#include "widgets/ItemPointer.h"
#include "widgets/PropertyGrid.h"
#include "widgets/SuspendUpdates.h"

namespace {

// Instance list items sort by their caption, letter case ignored.
class TInstanceItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& Other) const override {
    return text(0).compare(Other.text(0), Qt::CaseInsensitive) < 0;
  }
};

TClass NodeClass(const QTreeWidgetItem* Node) { return ItemPointer<const TClassInfo>(Node); }

TPersistent* ItemObject(const QTreeWidgetItem* Item) { return ItemPointer<TPersistent>(Item); }

// The tree and the panel below it keep their height and stretch with the window's width.
constexpr unsigned StretchAcross = akLeft | akTop | akRight;

QTreeWidgetItem* SelectedItem(const QTreeWidget* View) {
  const auto selected = View->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

}  // namespace

// A sizable tool window whose only button is the close box: no minimise, no maximise.
constexpr Qt::WindowFlags ToolWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

TObjectEditorForm::TObjectEditorForm(QWidget* Parent) : QWidget(Parent, ToolWindowFlags) {
  setObjectName("ObjectEditorForm");
  setWindowTitle("Object Editor");
  setGeometry(179, 238, 280, 640);
  // Window managers that offer minimise and maximise to every utility window, whatever the window
  // asks (openbox among them), leave them out for a tool bar's window; the utility type stays
  // behind it for the others. The type is the native window's, so that window is made first.
  create();
  setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
  CreateComponents();
  ConnectEvents();
  FormCreate(this);
}

TObjectEditorForm::~TObjectEditorForm() {
  // Leave the hook first; the selection and the components go after it.
  if (FPropertyEditorHook) FPropertyEditorHook->RemoveAllHandlersForObject(static_cast<const void*>(this));
  FPropertyEditorHook = nullptr;
  FormDestroy(this);
  FDestroying = true;
  FSelection.Clear();
  // The components are freed here, while the editor is whole: views that report changes on
  // their way out find the editor ignoring them.
  FClassTreeView->viewport()->removeEventFilter(this);
  delete FTIPropertyGrid;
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

void TObjectEditorForm::CreateClassTree(TAnchorLayout* Anchors) {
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
  FClassTreeView->viewport()->installEventFilter(this);
  // Its bottom edge follows the panel below it, which keeps its height.
  Anchors->Place(FClassTreeView, QRect(7, 7, 267, 178), StretchAcross);
}

void TObjectEditorForm::CreateInstanceList(TAnchorLayout* Anchors) {
  FInstanceListViewPanel = new QWidget(this);
  FInstanceListViewPanel->setObjectName("InstanceListViewPanel");
  FInstanceListViewPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  // Its bottom edge follows the grid's top, which stays in place.
  Anchors->Place(FInstanceListViewPanel, QRect(8, 192, 266, 169), StretchAcross);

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
  FInstanceListView->setSortingEnabled(true);
  FInstanceListView->header()->setSortIndicatorShown(false);
  FInstanceListView->sortByColumn(0, Qt::AscendingOrder);
  FInstanceListView->setContextMenuPolicy(Qt::CustomContextMenu);
  panelAnchors->Place(FInstanceListView, QRect(0, 0, 267, 169), akAll);
}

void TObjectEditorForm::CreatePropertyGrid(TAnchorLayout* Anchors) {
  FTIPropertyGrid = new TTIPropertyGrid(this);
  FTIPropertyGrid->setObjectName("TIPropertyGrid");
  Anchors->Place(FTIPropertyGrid, QRect(7, 368, 267, 266), akAll);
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
  connect(FClassTreeView, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (FDestroying || FTreeLock > 0) return;
    CallGuarded([this] { ClassTreeViewSelectionChanged(FClassTreeView); });
  });
  connect(FInstanceListView, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (FDestroying || FListLock > 0) return;
    QTreeWidgetItem* item = SelectedItem(FInstanceListView);
    CallGuarded([&] { InstanceListViewSelectItem(FInstanceListView, item, item != nullptr); });
  });
  connect(FInstanceListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { InstanceListContextMenu(FInstanceListView->viewport(), Pos); });
  connect(FInstanceListViewPanel, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { InstanceListContextMenu(FInstanceListViewPanel, Pos); });
  connect(FAddMenuItem, &QAction::triggered, this, [this] { CallGuarded([this] { AddMenuItemClick(FAddMenuItem); }); });
  connect(FRemoveMenuItem, &QAction::triggered, this,
          [this] { CallGuarded([this] { RemoveMenuItemClick(FRemoveMenuItem); }); });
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

void TObjectEditorForm::closeEvent(QCloseEvent* Event) {
  TCloseAction action = caHide;
  CallGuarded([&] { FormClose(this, action); });
  switch (action) {
    case caNone:
      Event->ignore();
      break;
    case caMinimize:
      Event->ignore();
      showMinimized();
      break;
    case caHide:
    case caFree:  // the main window frees the editor; closing never does
      Event->accept();
      break;
  }
}

void TObjectEditorForm::FormClose(QObject*, TCloseAction& CloseAction) { CloseAction = caHide; }

// Class tree.

void TObjectEditorForm::AddClasses(const std::vector<TClass>& Classes) {
  const auto updates = SuspendUpdates(FClassTreeView);
  for (TClass c : Classes) AddClass(c);
}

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
  if (parent) parent->setExpanded(true);
}

TClass TObjectEditorForm::SelectedClass() const { return NodeClass(SelectedItem(FClassTreeView)); }

void TObjectEditorForm::SelectClassNode(TClass AClass, bool AKeep) {
  if (!AClass) return;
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
  ClassTreeViewSelectionChanged(FClassTreeView);
}

void TObjectEditorForm::ClassTreeViewSelectionChanged(QObject*) {
  if (SelectedClass() != FShownClass) RefreshInstances();
}

bool TObjectEditorForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (!FDestroying && Watched == FClassTreeView->viewport()) {
    if (Event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      if (mouse->button() == Qt::RightButton) {
        ClassTreeRightClick(mouse->position().toPoint());
        return true;
      }
    } else if (Event->type() == QEvent::ContextMenu) {
      auto* menu = static_cast<QContextMenuEvent*>(Event);
      QPoint pos = menu->pos();
      if (menu->reason() != QContextMenuEvent::Mouse) {
        QTreeWidgetItem* current = SelectedItem(FClassTreeView);
        pos = current ? FClassTreeView->visualItemRect(current).center() : QPoint(-1, -1);
      }
      ClassTreeContextMenu(pos);
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TObjectEditorForm::ClassTreeRightClick(const QPoint& Pos) {
  // A right click selects what lies under the pointer: on an empty area no node at all.
  QTreeWidgetItem* node = FClassTreeView->itemAt(Pos);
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

void TObjectEditorForm::ClassTreeContextMenu(const QPoint& Pos) {
  bool handled = false;
  if (!CallGuarded([&] { ClassTreeViewContextPopup(FClassTreeView, Pos, handled); })) return;
  if (handled || !FClassTreePopupMenu) return;
  FClassTreePopupMenu->popup(FClassTreeView->viewport()->mapToGlobal(Pos));
}

void TObjectEditorForm::ClassTreeViewContextPopup(QObject*, const QPoint& MousePos, bool&) {
  QTreeWidgetItem* node = FClassTreeView->itemAt(MousePos);
  if (node) {
    FAddMenuItem->setEnabled(node->childCount() == 0);
    FClassTreePopupMenu = FNodePopupMenu;
  } else {
    FClassTreePopupMenu = nullptr;
  }
}

// Instance list.

TPersistent* TObjectEditorForm::SelectedInstance() const { return ItemObject(SelectedItem(FInstanceListView)); }

QTreeWidgetItem* TObjectEditorForm::FindInstanceItem(const TPersistent* AObject) const {
  if (!AObject) return nullptr;
  for (int i = 0; i < FInstanceListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FInstanceListView->topLevelItem(i);
    if (ItemObject(item) == AObject) return item;
  }
  return nullptr;
}

void TObjectEditorForm::SetListSelection(QTreeWidgetItem* Item) {
  const auto lock = ScopedCount(FListLock);
  if (Item) {
    FInstanceListView->setCurrentItem(Item);
    FInstanceListView->scrollToItem(Item);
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
    const auto lock = ScopedCount(FListLock);
    const auto updates = SuspendUpdates(FInstanceListView);
    FInstanceListView->clear();
    TClass c = SelectedClass();
    FShownClass = c;
    auto* root = dynamic_cast<TComponent*>(FRoot);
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
  if (!FSelection.IsEmpty()) SelectInstanceItem(FSelection.First());
}

void TObjectEditorForm::InstanceListViewSelectItem(QObject*, QTreeWidgetItem*, bool Selected) {
  if (!Selected) return;
  TPersistent* instance = SelectedInstance();
  if (FPropertyEditorHook && instance) FPropertyEditorHook->SelectOnlyThis(instance);
}

void TObjectEditorForm::InstanceListContextMenu(QWidget* Source, const QPoint& Pos) {
  FInstancePopupMenu->popup(Source->mapToGlobal(Pos));
}

// Selection and root.

void TObjectEditorForm::SetSelection(const TPersistentSelectionList& Value) {
  if (Value.IsEqual(FSelection)) return;
  FSelection.Assign(Value);
  RefreshSelection();
}

void TObjectEditorForm::RefreshSelection() {
  TPersistent* p = FSelection.First();
  if (!p) return;
  SelectInstanceItem(p);
  SelectClassNode(p->ClassType(), true);
  DebugLn(Format("TIPropertyGrid.Selection := %s", {p->GetNamePath()}));
  FTIPropertyGrid->SetSelection(FSelection);
}

void TObjectEditorForm::SetRoot(TPersistent* Value) {
  if (Value == FRoot) return;
  FRoot = Value;
  RefreshInstances();
}

// Hook.

void TObjectEditorForm::SetPropertyEditorHook(TPropertyEditorHook* Value) {
  if (Value == FPropertyEditorHook) return;
  if (FPropertyEditorHook) FPropertyEditorHook->RemoveAllHandlersForObject(static_cast<const void*>(this));
  FPropertyEditorHook = Value;
  if (Value) {
    Value->AddHandlerGetSelection({this, &TObjectEditorForm::PropHookGetSelection});
    Value->AddHandlerSetSelection({this, &TObjectEditorForm::PropHookSetSelection});
    Value->AddHandlerRefreshPropertyValues({this, &TObjectEditorForm::PropHookRefreshPropertyValues});
    Value->AddHandlerChangeLookupRoot({this, &TObjectEditorForm::PropHookChangeLookupRoot});
    Value->AddHandlerPersistentAdded({this, &TObjectEditorForm::PropHookPersistentAdded});
    Value->AddHandlerPersistentDeleting({this, &TObjectEditorForm::PropHookPersistentDeleting});
    Value->AddHandlerComponentRenamed({this, &TObjectEditorForm::PropHookComponentRenamed});
    SetRoot(Value->LookupRoot());
    Value->GetSelection(FSelection);
    RefreshSelection();
  } else {
    SetRoot(nullptr);
  }
  FTIPropertyGrid->SetPropertyEditorHook(Value);
}

void TObjectEditorForm::PropHookGetSelection(TPersistentSelectionList& ASelection) {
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
  if (FShownClass && APersistent && APersistent->InheritsFrom(FShownClass)) RefreshInstances();
}

void TObjectEditorForm::PropHookPersistentDeleting(TPersistent* APersistent) {
  // The object is about to be freed: the editor's selection must not keep it either.
  FSelection.Remove(APersistent);
  QTreeWidgetItem* item = FindInstanceItem(APersistent);
  if (!item) return;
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
  item->setText(0, QString::fromStdString(AComponent->Name()));
  FInstanceListView->scrollToItem(item);
}
