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

TClass NodeClass(const QTreeWidgetItem* Node) {
  return ItemPointer<const TClassInfo>(Node);
}

TPersistent* ItemObject(const QTreeWidgetItem* Item) {
  return ItemPointer<TPersistent>(Item);
}

QTreeWidgetItem* SelectedItem(const QTreeWidget* View) {
  const auto selected = View->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

}  // namespace

// A sizable tool window whose only button is the close box: no minimise, no maximise.
constexpr Qt::WindowFlags ToolWindowFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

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
  ClassTreeView->viewport()->removeEventFilter(this);
  delete TIPropertyGrid;
  delete InstanceListViewPanel;
  delete ClassTreeView;
  delete NodePopupMenu;
  delete InstancePopupMenu;
  TIPropertyGrid = nullptr;
  InstanceListViewPanel = nullptr;
  InstanceListView = nullptr;
  ClassTreeView = nullptr;
  NodePopupMenu = nullptr;
  InstancePopupMenu = nullptr;
}

void TObjectEditorForm::CreateComponents() {
  auto* anchors = new TAnchorLayout(this);
  const unsigned stretchAcross = akLeft | akTop | akRight;

  ClassTreeView = new QTreeWidget(this);
  ClassTreeView->setObjectName("ClassTreeView");
  ClassTreeView->setColumnCount(1);
  ClassTreeView->setHeaderHidden(true);
  ClassTreeView->setSortingEnabled(false);
  ClassTreeView->setRootIsDecorated(true);
  ClassTreeView->setItemsExpandable(true);
  ClassTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ClassTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
  ClassTreeView->setContextMenuPolicy(Qt::DefaultContextMenu);
  ClassTreeView->viewport()->installEventFilter(this);
  // Its bottom edge follows the panel below it, which keeps its height.
  anchors->Place(ClassTreeView, QRect(7, 7, 267, 178), stretchAcross);

  InstanceListViewPanel = new QWidget(this);
  InstanceListViewPanel->setObjectName("InstanceListViewPanel");
  InstanceListViewPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  // Its bottom edge follows the grid's top, which stays in place.
  anchors->Place(InstanceListViewPanel, QRect(8, 192, 266, 169), stretchAcross);

  auto* panelAnchors = new TAnchorLayout(InstanceListViewPanel);
  InstanceListView = new QTreeWidget(InstanceListViewPanel);
  InstanceListView->setObjectName("InstanceListView");
  InstanceListView->setColumnCount(2);
  InstanceListView->setHeaderLabels({"Name", "Class"});
  InstanceListView->setColumnWidth(0, 120);
  InstanceListView->setColumnWidth(1, 100);
  InstanceListView->setRootIsDecorated(false);
  InstanceListView->setItemsExpandable(false);
  InstanceListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  InstanceListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  InstanceListView->setSelectionMode(QAbstractItemView::SingleSelection);
  InstanceListView->header()->setSectionsClickable(false);
  InstanceListView->setSortingEnabled(true);
  InstanceListView->header()->setSortIndicatorShown(false);
  InstanceListView->sortByColumn(0, Qt::AscendingOrder);
  InstanceListView->setContextMenuPolicy(Qt::CustomContextMenu);
  panelAnchors->Place(InstanceListView, QRect(0, 0, 267, 169), akAll);

  TIPropertyGrid = new TTIPropertyGrid(this);
  TIPropertyGrid->setObjectName("TIPropertyGrid");
  anchors->Place(TIPropertyGrid, QRect(7, 368, 267, 266), akAll);

  NodePopupMenu = new QMenu(this);
  NodePopupMenu->setObjectName("NodePopupMenu");
  AddMenuItem = NodePopupMenu->addAction("&Add Instance");
  AddMenuItem->setObjectName("AddMenuItem");

  InstancePopupMenu = new QMenu(this);
  InstancePopupMenu->setObjectName("InstancePopupMenu");
  RemoveMenuItem = InstancePopupMenu->addAction("&Remove Instance");
  RemoveMenuItem->setObjectName("RemoveMenuItem");

  setTabOrder(ClassTreeView, TIPropertyGrid->Tree());
  setTabOrder(TIPropertyGrid->Tree(), InstanceListView);
  ClassTreeView->setFocus();
}

void TObjectEditorForm::ConnectEvents() {
  connect(ClassTreeView, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (FDestroying || FTreeLock > 0) return;
    CallGuarded([this] { ClassTreeViewSelectionChanged(ClassTreeView); });
  });
  connect(InstanceListView, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (FDestroying || FListLock > 0) return;
    QTreeWidgetItem* item = SelectedItem(InstanceListView);
    CallGuarded([&] { InstanceListViewSelectItem(InstanceListView, item, item != nullptr); });
  });
  connect(InstanceListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { InstanceListContextMenu(InstanceListView->viewport(), Pos); });
  connect(InstanceListViewPanel, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { InstanceListContextMenu(InstanceListViewPanel, Pos); });
  connect(AddMenuItem, &QAction::triggered, this, [this] { CallGuarded([this] { AddMenuItemClick(AddMenuItem); }); });
  connect(RemoveMenuItem, &QAction::triggered, this,
          [this] { CallGuarded([this] { RemoveMenuItemClick(RemoveMenuItem); }); });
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
  const auto updates = SuspendUpdates(ClassTreeView);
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
    const int count = parent ? parent->childCount() : ClassTreeView->topLevelItemCount();
    if (index >= count) break;
    QTreeWidgetItem* node = parent ? parent->child(index) : ClassTreeView->topLevelItem(index);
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
  const auto updates = SuspendUpdates(ClassTreeView);
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ClassTreeView);
  const QString caption = QString::fromStdString(AClass->ClassName());
  node->setText(0, caption);
  node->setToolTip(0, caption);
  SetItemPointer(node, AClass);
  if (parent) parent->setExpanded(true);
}

TClass TObjectEditorForm::SelectedClass() const { return NodeClass(SelectedItem(ClassTreeView)); }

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
    ClassTreeView->setCurrentItem(node);
    ClassTreeView->scrollToItem(node);
  }
  ClassTreeViewSelectionChanged(ClassTreeView);
}

void TObjectEditorForm::ClassTreeViewSelectionChanged(QObject*) {
  if (SelectedClass() != FShownClass) RefreshInstances();
}

bool TObjectEditorForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (!FDestroying && Watched == ClassTreeView->viewport()) {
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
        QTreeWidgetItem* current = SelectedItem(ClassTreeView);
        pos = current ? ClassTreeView->visualItemRect(current).center() : QPoint(-1, -1);
      }
      ClassTreeContextMenu(pos);
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TObjectEditorForm::ClassTreeRightClick(const QPoint& Pos) {
  // A right click selects what lies under the pointer: on an empty area no node at all.
  QTreeWidgetItem* node = ClassTreeView->itemAt(Pos);
  {
    const auto lock = ScopedCount(FTreeLock);
    if (node) {
      ClassTreeView->setCurrentItem(node);
    } else {
      ClassTreeView->clearSelection();
      ClassTreeView->setCurrentItem(nullptr);
    }
  }
  CallGuarded([this] { ClassTreeViewSelectionChanged(ClassTreeView); });
}

void TObjectEditorForm::ClassTreeContextMenu(const QPoint& Pos) {
  bool handled = false;
  if (!CallGuarded([&] { ClassTreeViewContextPopup(ClassTreeView, Pos, handled); })) return;
  if (handled || !FClassTreePopupMenu) return;
  FClassTreePopupMenu->popup(ClassTreeView->viewport()->mapToGlobal(Pos));
}

void TObjectEditorForm::ClassTreeViewContextPopup(QObject*, const QPoint& MousePos, bool&) {
  QTreeWidgetItem* node = ClassTreeView->itemAt(MousePos);
  if (node) {
    AddMenuItem->setEnabled(node->childCount() == 0);
    FClassTreePopupMenu = NodePopupMenu;
  } else {
    FClassTreePopupMenu = nullptr;
  }
}

// Instance list.

TPersistent* TObjectEditorForm::SelectedInstance() const { return ItemObject(SelectedItem(InstanceListView)); }

QTreeWidgetItem* TObjectEditorForm::FindInstanceItem(const TPersistent* AObject) const {
  if (!AObject) return nullptr;
  for (int i = 0; i < InstanceListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = InstanceListView->topLevelItem(i);
    if (ItemObject(item) == AObject) return item;
  }
  return nullptr;
}

void TObjectEditorForm::SetListSelection(QTreeWidgetItem* Item) {
  const auto lock = ScopedCount(FListLock);
  if (Item) {
    InstanceListView->setCurrentItem(Item);
    InstanceListView->scrollToItem(Item);
  } else {
    InstanceListView->clearSelection();
    InstanceListView->setCurrentItem(nullptr);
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
    const auto updates = SuspendUpdates(InstanceListView);
    InstanceListView->clear();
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
        InstanceListView->addTopLevelItem(item);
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
  InstancePopupMenu->popup(Source->mapToGlobal(Pos));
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
  TIPropertyGrid->SetSelection(FSelection);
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
  TIPropertyGrid->SetPropertyEditorHook(Value);
}

void TObjectEditorForm::PropHookGetSelection(TPersistentSelectionList& ASelection) {
  if (&ASelection != &FSelection) ASelection.Assign(FSelection);
}

void TObjectEditorForm::PropHookSetSelection(const TPersistentSelectionList& ASelection) { SetSelection(ASelection); }

void TObjectEditorForm::PropHookRefreshPropertyValues() {
  DebugLn("TIPropertyGrid.RefreshPropertyValues");
  TIPropertyGrid->RefreshPropertyValues();
}

void TObjectEditorForm::PropHookChangeLookupRoot() {
  DebugLn("TIPropertyGrid.PropHookChangeLookupRoot");
  TIPropertyGrid->PropEditLookupRootChange();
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
  InstanceListView->scrollToItem(item);
}
