/*
 * Runs a tool window that lists one collection's items, adds, deletes and moves them, and shows
 * the selected item in a property grid of its own. Open raises the window already registered for
 * the collection in OpenEditors, or builds one around a private copy of the grid's collection
 * property editor. Item operations go through ChangeItems, inside the grid's RunChange; afterwards
 * the list is refreshed and the index the operation gives is selected. Refresh follows the grid's
 * value refreshes and the hook's deletions, and Freed takes the window down when the owning
 * component or the hook goes.
 */
#include "widgets/CollectionEditor.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/FreeNotifier.h"
#include "platform/PersistentPropEdits.h"
#include "platform/PropertyEditorHook.h"
#include "widgets/ExceptionHandler.h"
#include "widgets/PropertyGrid.h"

namespace {

constexpr int InitialWidth = 300;
constexpr int InitialHeight = 360;
// An operation that was refused selects nothing new.
constexpr int KeepSelection = -2;

// The open windows, one per collection.
std::vector<TCollectionEditor*>& OpenEditors() {
  static std::vector<TCollectionEditor*> editors;
  return editors;
}

// The component an edited object belongs to: itself, or the nearest owner that is one.
TComponent* OwningComponent(TPersistent* AInstance) {
  for (TPersistent* p = AInstance; p; p = p->GetOwner())
    if (auto* c = dynamic_cast<TComponent*>(p)) return c;
  return nullptr;
}

}  // namespace

TCollectionEditor* TCollectionEditor::Find(const TCollection* ACollection) {
  if (!ACollection) return nullptr;
  for (TCollectionEditor* e : OpenEditors())
    if (e->Collection() == ACollection) return e;
  return nullptr;
}

void TCollectionEditor::ServeGrid(TTIPropertyGrid* AGrid) {
  connect(AGrid, &TTIPropertyGrid::CollectionEditRequested, AGrid,
          [AGrid](TCollectionPropertyEditor* AEditor) { OpenGuarded(AGrid, AEditor); });
}

void TCollectionEditor::OpenGuarded(TTIPropertyGrid* AGrid, const TCollectionPropertyEditor* AEditor) {
  // Through CallGuarded, an exception from opening the window reaches HandleException instead of
  // escaping the signal into Qt's event loop.
  CallGuarded([&] { Open(AGrid, *AEditor); });
}

TCollectionEditor* TCollectionEditor::Open(TTIPropertyGrid* AGrid, const TCollectionPropertyEditor& AEditor) {
  TCollection* collection = AEditor.GetCollection();
  if (!collection) return nullptr;
  TCollectionEditor* window = Find(collection);
  if (!window) {
    // The window keeps its own editor for the same hook, instance and property, since AEditor
    // belongs to a row of the grid and goes when the grid rebuilds its rows.
    auto copy = AEditor.ClassType()->Create(AEditor.PropertyHook(), {{AEditor.GetInstance(0), AEditor.GetPropInfo(0)}});
    std::unique_ptr<TCollectionPropertyEditor> editor(dynamic_cast<TCollectionPropertyEditor*>(copy.release()));
    window = new TCollectionEditor(AGrid, std::move(editor));
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

TCollectionEditor::TCollectionEditor(TTIPropertyGrid* AGrid, std::unique_ptr<TCollectionPropertyEditor> AEditor)
    : QWidget(AGrid, Qt::Tool), FGrid(AGrid), FEditor(std::move(AEditor)), FNotifier(new TFreeNotifier()) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("CollectionEditor");
  // The shortcuts of the window it is opened from (the object editor passes on the main
  // window's) work here as well.
  addActions(AGrid->window()->actions());
  // The controls come first: PlaceBeside reads the size set after them, and Watch and Refresh use
  // the list and the item grid.
  CreateControls();
  resize(InitialWidth, InitialHeight);
  PlaceBeside(AGrid->window());
  OpenEditors().push_back(this);
  connect(FGrid, &TTIPropertyGrid::PropertyValuesRefreshed, this, &TCollectionEditor::Refresh);
  Watch();
  Refresh();
}

TCollectionEditor::~TCollectionEditor() {
  auto& editors = OpenEditors();
  editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
  LeaveHook();
  // The item grid goes with the window; it must not outlive the items it shows.
  FItemGrid->SetSelection({});
}

void TCollectionEditor::PlaceBeside(const QWidget* AWindow) {
  const QScreen* screen = AWindow->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect beside = AWindow->frameGeometry();
  // The frame that a window manager gives this window is known only once it is shown; the frame
  // of the window beside it stands in for it.
  const QRect client = AWindow->geometry();
  // The decoration is the frame minus the client size: a 1000x730 frame around a 1000x700 client
  // adds 0x30, so this window counts as 300x390.
  const QSize frame(beside.width() - client.width(), beside.height() - client.height());
  const QSize outer = size() + frame;
  // QRect::right() is left + width - 1, hence the +1s. The right side is tried first: with the
  // area at 0..1919 and the grid's window at 1400..1899, x = 1900 overflows, so the window goes to
  // 1100.
  int x = beside.right() + 1;
  if (x + outer.width() > area.right() + 1 && beside.left() - outer.width() >= area.left())
    x = beside.left() - outer.width();
  // std::max keeps the upper bound from falling below the lower one when the window is larger than
  // the area; it is then aligned to the area's left or top.
  x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
  const int y = std::clamp(beside.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  move(x, y);
}

void TCollectionEditor::CreateControls() {
  FItemList = new QListWidget(this);
  FItemList->setObjectName("ItemList");
  FItemList->setSelectionMode(QAbstractItemView::SingleSelection);
  auto button = [this](const char* AName, const char* ACaption) {
    auto* b = new QPushButton(ACaption, this);
    b->setObjectName(AName);
    b->setAutoDefault(false);
    return b;
  };
  FAddButton = button("AddButton", "&Add");
  FDeleteButton = button("DeleteButton", "&Delete");
  FMoveUpButton = button("MoveUpButton", "Move &Up");
  FMoveDownButton = button("MoveDownButton", "Move Do&wn");
  FItemGrid = new TTIPropertyGrid(this);
  FItemGrid->setObjectName("ItemGrid");
  FItemGrid->SetPropertyEditorHook(FEditor->PropertyHook());
  // Collections inside an item open their own windows, children of this item grid.
  ServeGrid(FItemGrid);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {FAddButton, FDeleteButton, FMoveUpButton, FMoveDownButton}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(FItemList, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 3);
  layout->addWidget(FItemGrid, 2);

  connect(FAddButton, &QPushButton::clicked, this, &TCollectionEditor::AddItem);
  connect(FDeleteButton, &QPushButton::clicked, this, &TCollectionEditor::DeleteItem);
  connect(FMoveUpButton, &QPushButton::clicked, this, &TCollectionEditor::MoveItemUp);
  connect(FMoveDownButton, &QPushButton::clicked, this, &TCollectionEditor::MoveItemDown);
  connect(FItemList, &QListWidget::currentRowChanged, this, &TCollectionEditor::ItemChosen);
}

void TCollectionEditor::Watch() {
  FNotifier->OnFreed = TComponentEvent(this, &TCollectionEditor::Freed);
  FOwnerComponent = OwningComponent(FEditor->GetInstance(0));
  FNotifier->AddReference(FOwnerComponent);
  FHook = FEditor->PropertyHook();
  // The hook is followed as a component too, so Freed also runs when the hook goes.
  FNotifier->AddReference(FHook);
  if (FHook) FHook->AddHandlerPersistentDeleting({this, &TCollectionEditor::PersistentDeleting});
}

void TCollectionEditor::LeaveHook() {
  if (FHook) FHook->RemoveAllHandlersForObject(static_cast<const void*>(this));
  FHook = nullptr;
}

void TCollectionEditor::PersistentDeleting(TPersistent*) {
  // Queued: Refresh runs from the event loop once the deletion has finished, not while it is under
  // way.
  QMetaObject::invokeMethod(this, &TCollectionEditor::Refresh, Qt::QueuedConnection);
}

void TCollectionEditor::Freed(TComponent* AComponent) {
  // When the hook itself goes, FHook is cleared first so that LeaveHook does not call it.
  if (AComponent == FHook) FHook = nullptr;
  LeaveHook();
  // The collection (or the hook its editor reports to) goes: nothing of it may be touched again.
  FItemGrid->SetSelection({});
  FItemList->clear();
  // Without the editor Collection() gives nullptr, so Refresh, UpdateButtons and ChangeItems do
  // nothing any more.
  FEditor.reset();
  hide();
  // Deferred: this runs inside FNotifier's Notification, and deleting the window now would free
  // the notifier during that call.
  deleteLater();
}

TCollection* TCollectionEditor::Collection() const { return FEditor ? FEditor->GetCollection() : nullptr; }

void TCollectionEditor::Refresh() {
  TCollection* c = Collection();
  if (!c) return;
  setWindowTitle(QString::fromStdString("Editing " + c->GetNamePath()));
  const int selected = SelectedIndex();
  {
    // The intermediate rows set while the list is brought up to date do not run ItemChosen; it
    // runs once after the block.
    const QSignalBlocker blocker(FItemList);
    while (FItemList->count() > c->Count()) delete FItemList->takeItem(FItemList->count() - 1);
    // Rows are renamed only where the name differs and missing ones are appended, so existing row
    // objects survive a refresh.
    for (int i = 0; i < c->Count(); ++i) {
      const QString name = QString::fromStdString(c->Items(i)->DisplayName());
      if (i < FItemList->count()) {
        if (FItemList->item(i)->text() != name) FItemList->item(i)->setText(name);
      } else {
        FItemList->addItem(name);
      }
    }
    // Row 4 of five items becomes row 2 when three remain; with no items or no previous row this
    // is -1, no current row.
    FItemList->setCurrentRow(std::min(selected, c->Count() - 1));
  }
  // Also when the row did not change, so the item grid and the buttons follow changed values and
  // counts.
  ItemChosen();
}

int TCollectionEditor::SelectedIndex() const { return FItemList->currentRow(); }

void TCollectionEditor::SelectItem(int AIndex) {
  FItemList->setCurrentRow(AIndex);
  ItemChosen();
}

TCollectionItem* TCollectionEditor::SelectedItem() const {
  TCollection* c = Collection();
  const int index = SelectedIndex();
  return c && index >= 0 && index < c->Count() ? c->Items(index) : nullptr;
}

void TCollectionEditor::ItemChosen() {
  TCollectionItem* item = SelectedItem();
  const TPersistentSelectionList selection = item ? TPersistentSelectionList{item} : TPersistentSelectionList{};
  // An unchanged item only has its values reread instead of a rebuilt item grid.
  if (!(FItemGrid->Selection() == selection)) FItemGrid->SetSelection(selection);
  else FItemGrid->RefreshPropertyValues();
  if (item) FGrid->SelectCollectionItem(item->Collection(), item->Index());
  UpdateButtons();
}

void TCollectionEditor::UpdateButtons() {
  TCollection* c = Collection();
  const int index = SelectedIndex();
  // With three items: row 0 enables Delete and Move Down, row 2 Delete and Move Up, no row only
  // Add.
  const bool selected = c && index >= 0 && index < c->Count();
  FAddButton->setEnabled(c != nullptr);
  FDeleteButton->setEnabled(selected);
  FMoveUpButton->setEnabled(selected && index > 0);
  FMoveDownButton->setEnabled(selected && index < c->Count() - 1);
}

void TCollectionEditor::ChangeItems(const std::function<int(TCollectionPropertyEditor&)>& AOperation) {
  if (!FEditor) return;
  TCollectionPropertyEditor* editor = FEditor.get();
  int select = KeepSelection;
  // A failing operation is caught by CallGuarded inside RunChange; select then stays KeepSelection
  // and the current row is kept.
  FGrid->RunChange([&] { select = AOperation(*editor); });
  Refresh();
  if (select != KeepSelection) SelectItem(select);
}

void TCollectionEditor::AddItem() {
  ChangeItems([](TCollectionPropertyEditor& AEditor) { return AEditor.AddItem()->Index(); });
}

void TCollectionEditor::DeleteItem() {
  const int index = SelectedIndex();
  if (index < 0) return;
  // The item shown below the list goes first, so that nothing shows a freed item.
  FItemGrid->SetSelection({});
  ChangeItems([index](TCollectionPropertyEditor& AEditor) {
    AEditor.DeleteItem(index);
    // Deleting index 2 of three items leaves two, so row 1 is selected; deleting the only item
    // gives -1.
    return std::min(index, AEditor.GetCollection()->Count() - 1);
  });
}

void TCollectionEditor::MoveItem(int ADelta) {
  const int from = SelectedIndex();
  // The move buttons are enabled only where from + ADelta stays inside the list (UpdateButtons).
  if (from < 0) return;
  ChangeItems([from, ADelta](TCollectionPropertyEditor& AEditor) {
    AEditor.MoveItem(from, from + ADelta);
    return from + ADelta;
  });
}
