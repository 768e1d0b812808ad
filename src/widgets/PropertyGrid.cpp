/*
 * Shows the properties of the selected persistent objects as a two-column tree, one row per
 * property editor with sub-property rows nested below, and writes edited texts back through the
 * editors. Each TRow owns its editor and is found from its tree item through ItemPointerRole.
 * Rebuild replaces every row when the selection, the hook or the structure changes, keeping
 * expanded and current rows by path, while RefreshPropertyValues only rewrites value texts as long
 * as the structure holds. Changes go through RunChange, which defers rebuilds until the outermost
 * change ends. When the hook or a selected component is freed, the rows are marked stale and the
 * row methods leave them alone until the next rebuild.
 */
#include "widgets/PropertyGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/FreeNotifier.h"
#include "platform/PersistentPropEdits.h"
#include "platform/PropEditRegistry.h"
#include "platform/PropEdits.h"
#include "platform/PropertyEditorHook.h"
#include "platform/ScopeGuard.h"
#include "widgets/ExceptionHandler.h"
#include "widgets/ItemPointer.h"
#include "widgets/PropertyGridDelegate.h"

namespace {
constexpr int NameColumn = 0;
constexpr int ValueColumn = 1;
// Owned objects could in principle expose themselves; the rows stop at this depth.
constexpr int MaxDepth = 8;
// Paths join the names from the top-level row down, such as "Font.Size" for a Size row under a
// Font row; view state is kept by path across rebuilds.
constexpr char PathSeparator = '.';
// The value column keeps at least this width when the name column is fitted to the names.
constexpr int MinimumValueWidth = 60;

// The widest name of AItem's children and their descendants, with the indentation of their level.
int WidestName(const QTreeWidgetItem* AItem, const QFontMetrics& AMetrics, int AIndent, int ALevel) {
  // Each name counts with AIndent per level: an indentation of 20 and a 35-pixel name at level 2
  // give 75.
  int widest = 0;
  for (int i = 0; i < AItem->childCount(); ++i) {
    const QTreeWidgetItem* child = AItem->child(i);
    widest = std::max(widest, AIndent * ALevel + AMetrics.horizontalAdvance(child->text(NameColumn)));
    widest = std::max(widest, WidestName(child, AMetrics, AIndent, ALevel + 1));
  }
  return widest;
}

// A getter that throws shows its message as the value, so one failing property does not stop the
// grid from being built or refreshed.
std::string ValueText(const TPropertyEditor& AEditor) {
  try {
    return AEditor.GetValue();
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

// A row owns its editor and its child rows; its tree item belongs to the tree and points back at
// the row through ItemPointerRole.
struct TTIPropertyGrid::TRow {
  std::unique_ptr<TPropertyEditor> Editor;
  QTreeWidgetItem* Item = nullptr;
  TRow* Parent = nullptr;
  std::vector<std::unique_ptr<TRow>> Children;
};

TTIPropertyGrid::TTIPropertyGrid(QWidget* AParent) : QWidget(AParent), FNotifier(new TFreeNotifier()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FTree = new QTreeWidget(this);
  FTree->setColumnCount(2);
  FTree->setHeaderLabels({"Property", "Value"});
  FTree->header()->setSectionResizeMode(NameColumn, QHeaderView::Interactive);
  FTree->header()->setStretchLastSection(true);
  FTree->setAlternatingRowColors(false);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A click into a value edits it at once (below); the view's own delayed edit of a selected
  // cell would swallow that click.
  FTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  FDelegate = new TPropertyGridDelegate(this);
  FTree->setItemDelegate(FDelegate);
  layout->addWidget(FTree);

  connect(FTree, &QTreeWidget::itemClicked, this, &TTIPropertyGrid::TreeItemClicked);
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, &TTIPropertyGrid::TreeItemDoubleClicked);
  // The viewport's mouse releases are filtered to catch clicks on a collection row's edit button.
  FTree->viewport()->installEventFilter(this);
  connect(FTree, &QWidget::customContextMenuRequested, this, &TTIPropertyGrid::ShowContextMenu);

  FNotifier->OnFreed = TComponentEvent(this, &TTIPropertyGrid::ComponentFreed);
}

// Only value cells open an editor, and not while the rows are stale.
void TTIPropertyGrid::TreeItemClicked(QTreeWidgetItem* AItem, int AColumn) {
  if (AColumn != ValueColumn || FRowsStale) return;
  FTree->editItem(AItem, ValueColumn);
  // A value list opens its choices with the same click.
  if (auto* choices = qobject_cast<QComboBox*>(FTree->itemWidget(AItem, ValueColumn))) choices->showPopup();
}

void TTIPropertyGrid::TreeItemDoubleClicked(QTreeWidgetItem* AItem, int AColumn) {
  if (AColumn == ValueColumn) EditCollection(AItem);
}

void TTIPropertyGrid::ShowContextMenu(const QPoint& APos) {
  QTreeWidgetItem* item = FTree->itemAt(APos);
  if (!item) return;
  // The clicked row becomes current, so it is visibly the one the menu acts on.
  FTree->setCurrentItem(item);
  const std::unique_ptr<QMenu> menu = CreateContextMenu(item);
  // A row that is neither a collection nor a collection item gets no menu.
  if (menu) menu->exec(FTree->viewport()->mapToGlobal(APos));
}

TTIPropertyGrid::~TTIPropertyGrid() {
  // The tree goes with the widget; the editors must not outlive the notifier's registrations.
  FTree->clear();
  FRows.clear();
}

void TTIPropertyGrid::SetPropertyEditorHook(TPropertyEditorHook* AValue) {
  if (AValue == FHook) return;
  if (FHook) FNotifier->RemoveReference(FHook);
  FHook = AValue;
  if (FHook) FNotifier->AddReference(FHook);
  Rebuild();
}

void TTIPropertyGrid::SetSelection(const TPersistentSelectionList& AValue) {
  // The old selection's components are released before the new ones are followed, so a component
  // in both stays followed.
  UnwatchSelection();
  FSelection.Assign(AValue);
  WatchSelection();
  Rebuild();
}

void TTIPropertyGrid::WatchSelection() {
  // Only components can be followed; FWatched records exactly those, so UnwatchSelection releases
  // the same set.
  for (TPersistent* p : FSelection.List())
    if (auto* c = dynamic_cast<TComponent*>(p)) {
      FNotifier->AddReference(c);
      FWatched.push_back(c);
    }
}

void TTIPropertyGrid::UnwatchSelection() {
  for (TComponent* c : FWatched) FNotifier->RemoveReference(c);
  FWatched.clear();
}

void TTIPropertyGrid::ComponentFreed(TComponent* AComponent) {
  bool affected = false;
  if (static_cast<TPersistent*>(AComponent) == static_cast<TPersistent*>(FHook)) {
    FHook = nullptr;
    affected = true;
  }
  if (FSelection.IndexOf(AComponent) >= 0) {
    FSelection.Remove(AComponent);
    FWatched.erase(std::remove(FWatched.begin(), FWatched.end(), AComponent), FWatched.end());
    affected = true;
  }
  if (!affected) return;
  // Stale before Rebuild: while a change defers the rebuild, the flag keeps the row methods away
  // from editors of the freed object, and Rebuild then skips saving view state from those rows.
  FRowsStale = true;
  Rebuild();
}

void TTIPropertyGrid::PropEditLookupRootChange() { Rebuild(); }

TTIPropertyGrid::TRow* TTIPropertyGrid::RowOf(const QTreeWidgetItem* AItem) const {
  return ItemPointer<TRow>(AItem, NameColumn);
}

TPropertyEditor* TTIPropertyGrid::EditorOf(const QTreeWidgetItem* AItem) const {
  TRow* row = RowOf(AItem);
  return row ? row->Editor.get() : nullptr;
}

std::string TTIPropertyGrid::PathOf(const QTreeWidgetItem* AItem) const {
  std::vector<std::string> names;  // from the row up to its top-level row
  for (; AItem; AItem = AItem->parent()) names.push_back(AItem->text(NameColumn).toStdString());
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += PathSeparator;
    path += *name;
  }
  return path;
}

// Linear over every item in tree order; the first item with the path is returned.
QTreeWidgetItem* TTIPropertyGrid::FindRow(const std::string& APath) const {
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if (PathOf(*it) == APath) return *it;
  return nullptr;
}

void TTIPropertyGrid::SaveViewState() {
  // With no rows nothing is saved, so an empty grid keeps the state saved from its last rows.
  if (FRows.empty()) return;
  FExpandedPaths.clear();
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if ((*it)->isExpanded()) FExpandedPaths.insert(PathOf(*it));
  FCurrentPath = FTree->currentItem() ? PathOf(FTree->currentItem()) : std::string();
}

void TTIPropertyGrid::RestoreViewState() {
  // Items are matched by path, since the rebuilt items are new objects.
  for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
    const std::string path = PathOf(*it);
    if (FExpandedPaths.count(path)) (*it)->setExpanded(true);
    if (!FCurrentPath.empty() && path == FCurrentPath) FTree->setCurrentItem(*it);
  }
}

void TTIPropertyGrid::Rebuild() {
  // During a change the rebuild is only recorded; RunChange performs it when the outermost change
  // ends.
  if (FChanging > 0) {
    FRebuildPending = true;
    return;
  }
  FRebuildPending = false;
  if (!FRowsStale) SaveViewState();
  FTree->clear();  // also closes an open value editor without writing it
  // Rows are freed after the tree's items, which point at them.
  FRows.clear();
  FRowsStale = false;
  std::vector<std::unique_ptr<TPropertyEditor>> editors;
  if (!FSelection.IsEmpty()) {
    try {
      editors = GetPersistentProperties(FSelection, FHook);
    } catch (const std::exception& e) {
      // A failing property list is reported and the grid is left empty.
      HandleException(e);
    }
  }
  BuildRows(nullptr, std::move(editors), 0);
  RestoreViewState();
  FitNameColumn();
}

void TTIPropertyGrid::FitNameColumn() {
  if (FTree->topLevelItemCount() == 0) return;
  // Every name fits, sub-properties included, whether or not their rows are expanded: the
  // branch decoration takes one indentation, and the cell a margin on each side.
  const int margin = 2 * (FTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FTree) + 1) + 4;
  const int names = WidestName(FTree->invisibleRootItem(), FTree->fontMetrics(), FTree->indentation(), 1) + margin;
  // A 300-pixel viewport gives a room of 240: names needing 180 get 180, names needing 280 get
  // 240, never less than the header's minimum section size.
  const int room = FTree->viewport()->width() - MinimumValueWidth;
  FTree->header()->resizeSection(NameColumn, std::max(std::min(names, room), FTree->header()->minimumSectionSize()));
}

void TTIPropertyGrid::BuildRows(TRow* AParent, std::vector<std::unique_ptr<TPropertyEditor>> AEditors, int ADepth) {
  std::vector<std::unique_ptr<TRow>>& rows = AParent ? AParent->Children : FRows;
  for (auto& editor : AEditors) {
    auto row = std::make_unique<TRow>();
    row->Parent = AParent;
    row->Item = AParent ? new QTreeWidgetItem(AParent->Item) : new QTreeWidgetItem(FTree);
    row->Item->setText(NameColumn, QString::fromStdString(editor->GetName()));
    row->Item->setText(ValueColumn, QString::fromStdString(ValueText(*editor)));
    row->Item->setForeground(ValueColumn, ValueColor());
    row->Item->setFlags(row->Item->flags() | Qt::ItemIsEditable);
    SetItemPointer(row->Item, row.get(), NameColumn);
    // Read before the editor is moved into the row.
    const bool hasSubProperties = editor->HasAttribute(paSubProperties);
    row->Editor = std::move(editor);
    // The row's address stays valid after it is moved into the vector, since only the unique_ptr
    // moves.
    TRow* raw = row.get();
    rows.push_back(std::move(row));
    // Recursion stops at MaxDepth levels below the top.
    if (hasSubProperties && ADepth < MaxDepth) {
      std::vector<std::unique_ptr<TPropertyEditor>> subs;
      try {
        subs = raw->Editor->SubProperties();
      } catch (const std::exception& e) {
        // A failing sub-property list is reported and the row gets no children.
        HandleException(e);
      }
      BuildRows(raw, std::move(subs), ADepth + 1);
    }
  }
}

void TTIPropertyGrid::RefreshPropertyValues() {
  if (FRowsStale) {
    // A stale grid is rebuilt instead; that path does not emit PropertyValuesRefreshed.
    Rebuild();
    return;
  }
  bool structureChanged = false;
  RefreshRows(FRows, structureChanged);
  // A changed structure means rows that may refer to freed objects, so they are rebuilt rather
  // than read.
  if (structureChanged) Rebuild();
  emit PropertyValuesRefreshed();
}

void TTIPropertyGrid::RefreshRows(std::vector<std::unique_ptr<TRow>>& ARows, bool& AStructureChanged) {
  for (auto& row : ARows) {
    const QString text = QString::fromStdString(ValueText(*row->Editor));
    if (row->Item->text(ValueColumn) != text) row->Item->setText(ValueColumn, text);
    if (row->Editor->HasAttribute(paVolatileSubProperties)) {
      // The sub-properties follow the value (a collection's items): when they no longer stand
      // for the same objects, the old rows may refer to freed items and are not read.
      std::vector<std::unique_ptr<TPropertyEditor>> subs = row->Editor->SubProperties();
      // The same objects means the same count and, pair by pair, the same first instance; an
      // editor without instances never matches.
      bool same = subs.size() == row->Children.size();
      for (size_t i = 0; same && i < subs.size(); ++i)
        same = subs[i]->PropCount() > 0 && row->Children[i]->Editor->PropCount() > 0 &&
               subs[i]->GetInstance(0) == row->Children[i]->Editor->GetInstance(0);
      if (!same) {
        AStructureChanged = true;
        // The children of a changed row are skipped, not refreshed.
        continue;
      }
    }
    RefreshRows(row->Children, AStructureChanged);
  }
}

void TTIPropertyGrid::RunChange(const std::function<void()>& AAction) {
  bool done = false;
  {
    // FChanging counts the changes in progress while AAction runs.
    const auto changing = ScopedCount(FChanging);
    done = CallGuarded(AAction);
  }
  // A nested change leaves the refresh and any pending rebuild to the outermost one.
  if (FChanging > 0) return;
  // Without a hook nobody tells the grid; after a refusal nobody is told at all.
  if (!done || !FHook) RefreshPropertyValues();
  // Rebuilds requested during the change run once here.
  if (FRebuildPending) Rebuild();
}

void TTIPropertyGrid::ApplyValue(QTreeWidgetItem* AItem, const std::string& AText) {
  // A second commit of the same edit (the error message taking the focus) is ignored.
  if (FChanging > 0 || FRowsStale) return;
  TRow* row = RowOf(AItem);
  if (!row) return;
  TPropertyEditor* editor = row->Editor.get();
  // A refused value makes CallGuarded report the error and RunChange refresh the values, so the
  // cell shows the property's actual value again.
  RunChange([editor, &AText] { editor->SetValue(AText); });
}

namespace {

struct TCollectionTarget {
  TCollectionPropertyEditor* Collection = nullptr;
  QTreeWidgetItem* CollectionItem = nullptr;
  int Index = -1;  // the item's index, -1 for the collection's own row
};

}  // namespace

std::unique_ptr<QMenu> TTIPropertyGrid::CreateContextMenu(QTreeWidgetItem* AItem) {
  TRow* row = RowOf(AItem);
  if (!row || FRowsStale) return nullptr;
  TCollectionTarget target;
  // A collection row gets only Add; an item row under a collection row gets Add, Delete, Move Up
  // and Move Down.
  if (auto* c = dynamic_cast<TCollectionPropertyEditor*>(row->Editor.get())) {
    target = {c, AItem, -1};
  } else if (auto* i = dynamic_cast<TCollectionItemPropertyEditor*>(row->Editor.get()); i && row->Parent) {
    if (auto* parent = dynamic_cast<TCollectionPropertyEditor*>(row->Parent->Editor.get()))
      target = {parent, row->Parent->Item, AItem->parent()->indexOfChild(AItem)};
  }
  // No menu for a collection property whose value is null.
  if (!target.Collection || !target.Collection->GetCollection()) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  menu->addAction("&Add Item", this, [this, AItem] { AddCollectionItem(AItem); });
  if (target.Index >= 0) {
    const int count = target.Collection->GetCollection()->Count();
    menu->addAction("&Delete Item", this, [this, AItem] { DeleteCollectionItem(AItem); });
    // With three items, item 0 cannot move up and item 2 cannot move down.
    menu->addAction("Move &Up", this, [this, AItem] { MoveCollectionItem(AItem, -1); })->setEnabled(target.Index > 0);
    menu->addAction("Move &Down", this, [this, AItem] { MoveCollectionItem(AItem, +1); })
        ->setEnabled(target.Index < count - 1);
  }
  return menu;
}

void TTIPropertyGrid::AddCollectionItem(QTreeWidgetItem* AItem) {
  TRow* row = RowOf(AItem);
  if (!row || FRowsStale) return;
  // Works from the collection's row or from one of its item rows.
  TRow* collectionRow = dynamic_cast<TCollectionPropertyEditor*>(row->Editor.get()) ? row : row->Parent;
  auto* editor = collectionRow ? dynamic_cast<TCollectionPropertyEditor*>(collectionRow->Editor.get()) : nullptr;
  if (!editor) return;
  // The path is taken before the change, since the change rebuilds the rows and this row's item
  // may be freed.
  const std::string collectionPath = PathOf(collectionRow->Item);
  // Stays -1 when AddItem fails, and then no row is made current.
  int newIndex = -1;
  RunChange([&] { newIndex = editor->AddItem()->Index(); });
  // The rows have been rebuilt: show the new item.
  if (QTreeWidgetItem* collection = FindRow(collectionPath)) {
    collection->setExpanded(true);
    if (newIndex >= 0 && newIndex < collection->childCount()) FTree->setCurrentItem(collection->child(newIndex));
  }
}

void TTIPropertyGrid::DeleteCollectionItem(QTreeWidgetItem* AItem) {
  TRow* row = RowOf(AItem);
  if (!row || FRowsStale || !row->Parent) return;
  auto* editor = dynamic_cast<TCollectionPropertyEditor*>(row->Parent->Editor.get());
  if (!editor) return;
  // The item's index is its position among the collection row's children.
  const int index = AItem->parent()->indexOfChild(AItem);
  RunChange([&] { editor->DeleteItem(index); });
}

void TTIPropertyGrid::MoveCollectionItem(QTreeWidgetItem* AItem, int ADelta) {
  TRow* row = RowOf(AItem);
  if (!row || FRowsStale || !row->Parent) return;
  auto* editor = dynamic_cast<TCollectionPropertyEditor*>(row->Parent->Editor.get());
  if (!editor) return;
  const std::string collectionPath = PathOf(row->Parent->Item);
  const int from = AItem->parent()->indexOfChild(AItem);
  const int to = from + ADelta;
  RunChange([&] { editor->MoveItem(from, to); });
  // The moved item is made current at its new place, found again by path after the rebuild.
  if (QTreeWidgetItem* collection = FindRow(collectionPath))
    if (to >= 0 && to < collection->childCount()) FTree->setCurrentItem(collection->child(to));
}

TCollectionPropertyEditor* TTIPropertyGrid::CollectionEditorOf(const QTreeWidgetItem* AItem) const {
  // Stale rows give no editor, so no edit button, double click or selection acts on them.
  if (FRowsStale) return nullptr;
  return dynamic_cast<TCollectionPropertyEditor*>(EditorOf(AItem));
}

// The button appears only while something is connected to CollectionEditRequested.
bool TTIPropertyGrid::HasEditButton(const QTreeWidgetItem* AItem) const {
  return CollectionEditorOf(AItem) != nullptr &&
         isSignalConnected(QMetaMethod::fromSignal(&TTIPropertyGrid::CollectionEditRequested));
}

QRect TTIPropertyGrid::EditButtonRect(const QTreeWidgetItem* AItem) const {
  // An empty rect when the row has no button, which contains no point.
  if (!HasEditButton(AItem)) return {};
  return TPropertyGridDelegate::EditButtonRect(FTree->visualRect(FTree->indexFromItem(AItem, ValueColumn)));
}

void TTIPropertyGrid::EditCollection(QTreeWidgetItem* AItem) {
  if (TCollectionPropertyEditor* editor = CollectionEditorOf(AItem)) emit CollectionEditRequested(editor);
}

void TTIPropertyGrid::SelectCollectionItem(const TCollection* ACollection, int AIndex) {
  // Skipped during a change, when the rows are about to be rebuilt.
  if (FRowsStale || FChanging > 0 || !ACollection) return;
  for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
    TCollectionPropertyEditor* editor = CollectionEditorOf(*it);
    if (!editor || editor->GetCollection() != ACollection) continue;
    // An index that the row's children do not reach selects nothing.
    if (AIndex < 0 || AIndex >= (*it)->childCount()) return;
    (*it)->setExpanded(true);
    FTree->setCurrentItem((*it)->child(AIndex));
    FTree->scrollToItem((*it)->child(AIndex));
    return;
  }
}

bool TTIPropertyGrid::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FTree->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(AEvent);
    QTreeWidgetItem* item = FTree->itemAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && item && EditButtonRect(item).contains(mouse->position().toPoint())) {
      EditCollection(item);
      // Consuming the release keeps the view from emitting itemClicked for it, which would start
      // editing the value.
      return true;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}
