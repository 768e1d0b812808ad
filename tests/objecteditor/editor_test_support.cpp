/*
 * Implements the editor test fixture and a driver that works the object editor through real Qt
 * input. EditorTest::SetUp installs an error capture, registers property editors, builds the
 * default document and a hook rooted on it, then shows the editor and gives it the class list and
 * the hook; TearDown undoes these and writes back the saved editor registry. The driver finds
 * class-tree nodes, instance-list rows and grid rows by their text, then clicks their on-screen
 * centres with QTest, so each action passes through the editor's normal event handling. The menu
 * helpers act on whatever popup is active, which is why each action that opens a menu ends with
 * CloseMenus.
 */
#include "editor_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <stdexcept>

#include "document/DefaultDocument.h"
#include "document/DocumentClasses.h"
#include "engine/ComponentReferencePropertyEditor.h"
#include "engine/ComponentReferences.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/DataModule.h"
#include "platform/PersistentPropEdits.h"
#include "platform/PropertyEditorHook.h"
#include "platform/TypeInfo.h"
#include "scene/ScenePropertyEditors.h"
#include "widgets/PropertyGrid.h"

// Keeps the handler being replaced, so that the destructor can reinstall it.
TErrorCapture::TErrorCapture() { FPrevious = SetExceptionHandler(TExceptionHandler(this, &TErrorCapture::Capture)); }

TErrorCapture::~TErrorCapture() { SetExceptionHandler(FPrevious); }

// Only the message text is kept, and tests compare Errors with exact strings.
void TErrorCapture::Capture(const std::exception& AError) { Errors.emplace_back(AError.what()); }

// Fills the global registry, which EditorTest::TearDown restores from its saved copy. Tag,
// TComponent's integer property, gets a null editor, and the grid tests expect no Tag row.
void RegisterProgramPropertyEditors() {
  RegisterPropertyEditor(TComponent::StaticClass()->TypeInfo(), nullptr, "", TPersistentPropertyEditor::EditorClass());
  RegisterPropertyEditor(TComponent::StaticClass()->TypeInfo(), TComponentReferenceItem::StaticClass(), "Component",
                         TComponentReferencePropertyEditor::EditorClass());
  RegisterGLScenePropertyEditors();
  RegisterPropertyEditor(TypeInfoInteger(), TComponent::StaticClass(), "Tag", nullptr);
}

// Driver: class tree.

QTreeWidgetItem* TEditorDriver::Node(const std::string& AClassName) const {
  // Walks every item at any depth and returns the first whose label matches exactly, so a repeated
  // label resolves to its first occurrence.
  for (QTreeWidgetItemIterator it(Editor->ClassTreeView()); *it; ++it)
    if ((*it)->text(0).toStdString() == AClassName) return *it;
  return nullptr;
}

std::string TEditorDriver::SelectedNode() const {
  const auto s = Editor->ClassTreeView()->selectedItems();
  // When several items are selected, only the first is reported.
  return s.isEmpty() ? std::string() : s.first()->text(0).toStdString();
}

std::vector<std::string> TEditorDriver::TreeLines() const {
  std::vector<std::string> lines;
  for (QTreeWidgetItemIterator it(Editor->ClassTreeView()); *it; ++it) {
    // Depth counts ancestors, so a top-level node has no indent and a node two levels down gets
    // four blanks.
    size_t depth = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    lines.push_back(std::string(2 * depth, ' ') + (*it)->text(0).toStdString());
  }
  return lines;
}

void TEditorDriver::Click(QWidget* AWidget, const QPoint& APos) {
  // A plain left click with no modifiers, sent straight to the widget rather than through its
  // window.
  QTest::mouseClick(AWidget, Qt::LeftButton, {}, APos);
}

void TEditorDriver::RightClick(QWidget* AWidget, const QPoint& APos) {
  // The point is mapped into the top-level widget because the QWindow takes window coordinates. A
  // window without a native handle has not been shown, and input cannot be routed through it.
  QWidget* top = AWidget->window();
  QWindow* window = top->windowHandle();
  if (!window) throw std::runtime_error("the window is not shown");
  QTest::mouseClick(window, Qt::RightButton, {}, AWidget->mapTo(top, APos));
  // Lets the context-menu event and the menu it opens be processed before the caller looks for the
  // popup.
  QApplication::processEvents();
}

void TEditorDriver::ClickNode(const std::string& AClassName) {
  QTreeWidgetItem* node = Node(AClassName);
  if (!node) throw std::runtime_error("no node " + AClassName);
  // Scrolling comes first so that visualItemRect gives an on-screen rectangle; otherwise the click
  // could land on another row or on nothing.
  Editor->ClassTreeView()->scrollToItem(node);
  Click(Editor->ClassTreeView()->viewport(), Editor->ClassTreeView()->visualItemRect(node).center());
}

void TEditorDriver::RightClickNode(const std::string& AClassName) {
  QTreeWidget* tree = Editor->ClassTreeView();
  QPoint pos;
  if (AClassName.empty()) {
    // Below the last node.
    pos = QPoint(tree->viewport()->width() / 2, tree->viewport()->height() - 3);
    if (tree->itemAt(pos)) throw std::runtime_error("no empty area in the tree");
  } else {
    QTreeWidgetItem* node = Node(AClassName);
    if (!node) throw std::runtime_error("no node " + AClassName);
    tree->scrollToItem(node);
    pos = tree->visualItemRect(node).center();
  }
  RightClick(tree->viewport(), pos);
}

// Driver: instance list.

std::vector<std::string> TEditorDriver::Captions() const {
  std::vector<std::string> r;
  // Only top-level rows are read. Column 0 holds the caption, and Classes reads column 1 for the
  // class name.
  for (int i = 0; i < Editor->InstanceListView()->topLevelItemCount(); ++i)
    r.push_back(Editor->InstanceListView()->topLevelItem(i)->text(0).toStdString());
  return r;
}

std::vector<std::string> TEditorDriver::Classes() const {
  std::vector<std::string> r;
  for (int i = 0; i < Editor->InstanceListView()->topLevelItemCount(); ++i)
    r.push_back(Editor->InstanceListView()->topLevelItem(i)->text(1).toStdString());
  return r;
}

std::string TEditorDriver::SelectedCaption() const {
  const auto s = Editor->InstanceListView()->selectedItems();
  return s.isEmpty() ? std::string() : s.first()->text(0).toStdString();
}

QTreeWidgetItem* TEditorDriver::Item(const std::string& ACaption) const {
  // A linear search over top-level rows in which the first exact caption match wins.
  for (int i = 0; i < Editor->InstanceListView()->topLevelItemCount(); ++i)
    if (Editor->InstanceListView()->topLevelItem(i)->text(0).toStdString() == ACaption)
      return Editor->InstanceListView()->topLevelItem(i);
  return nullptr;
}

void TEditorDriver::ClickItem(const std::string& ACaption) {
  QTreeWidgetItem* item = Item(ACaption);
  if (!item) throw std::runtime_error("no item " + ACaption);
  Editor->InstanceListView()->scrollToItem(item);
  Click(Editor->InstanceListView()->viewport(), Editor->InstanceListView()->visualItemRect(item).center());
}

void TEditorDriver::RightClickItem(const std::string& ACaption) {
  QTreeWidgetItem* item = Item(ACaption);
  if (!item) throw std::runtime_error("no item " + ACaption);
  Editor->InstanceListView()->scrollToItem(item);
  RightClick(Editor->InstanceListView()->viewport(), Editor->InstanceListView()->visualItemRect(item).center());
}

// Driver: menus.

QMenu* TEditorDriver::OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

bool TEditorDriver::ClickMenuEntry(const QString& ACaption) {
  QMenu* menu = OpenMenu();
  if (!menu) return false;
  // The match includes the '&' accelerator marker. Disabled entries are skipped, so a greyed-out
  // command reports false instead of being clicked.
  for (QAction* a : menu->actions())
    if (a->text() == ACaption && a->isEnabled()) {
      // Clicks the centre of the action's geometry, so the menu triggers it through its usual
      // mouse handling.
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      QApplication::processEvents();
      return true;
    }
  return false;
}

// Closes the active popup repeatedly until none is left, so nested menus are closed topmost first.
void TEditorDriver::CloseMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

bool TEditorDriver::AddInstance(const std::string& AClassName) {
  RightClickNode(AClassName);
  // The menu is closed whether or not the entry was found, so no popup stays open to catch later
  // input.
  const bool clicked = ClickMenuEntry("&Add Instance");
  CloseMenus();
  return clicked;
}

bool TEditorDriver::RemoveInstance(const std::string& ACaption) {
  RightClickItem(ACaption);
  const bool clicked = ClickMenuEntry("&Remove Instance");
  CloseMenus();
  return clicked;
}

// Driver: property grid.

std::string TEditorDriver::GridValue(const std::string& APath) const {
  // APath names a row by dots, for example "IFSs.0.Component". A missing row yields a marker text
  // instead of throwing, so an EXPECT_EQ on it fails with a readable value.
  QTreeWidgetItem* row = Editor->TIPropertyGrid()->FindRow(APath);
  return row ? row->text(1).toStdString() : "<no row " + APath + ">";
}

bool TEditorDriver::GridHasRow(const std::string& APath) const {
  return Editor->TIPropertyGrid()->FindRow(APath) != nullptr;
}

QWidget* TEditorDriver::OpenGridEditor(const std::string& APath) {
  QTreeWidget* tree = Editor->TIPropertyGrid()->Tree();
  QTreeWidgetItem* row = Editor->TIPropertyGrid()->FindRow(APath);
  if (!row) return nullptr;
  // Every ancestor is expanded so that a sub-property row such as Point.X gets a visible rectangle
  // to click.
  for (QTreeWidgetItem* p = row->parent(); p; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(row);
  // Clicks the value column (1) and returns the widget the grid placed in that cell, or nullptr if
  // none opened.
  const QModelIndex index = tree->indexFromItem(row, 1);
  Click(tree->viewport(), tree->visualRect(index).center());
  return tree->indexWidget(index);
}

void TEditorDriver::GridType(const std::string& APath, const std::string& AText) {
  auto* line = qobject_cast<QLineEdit*>(OpenGridEditor(APath));
  if (!line) throw std::runtime_error(APath + " has no line edit");
  line->selectAll();
  // Typing replaces the selected value; an empty text deletes it.
  if (AText.empty()) QTest::keyClick(line, Qt::Key_Delete);
  else QTest::keyClicks(line, QString::fromStdString(AText));
  // Return commits the text. processEvents lets the grid apply it and refresh before the caller
  // reads the row.
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents();
}

void TEditorDriver::GridChoose(const std::string& APath, const std::string& AText) {
  auto* combo = qobject_cast<QComboBox*>(OpenGridEditor(APath));
  if (!combo) throw std::runtime_error(APath + " has no drop-down");
  const int index = combo->findText(QString::fromStdString(AText));
  // Checked before the popup opens, so an unknown choice throws without leaving the list open.
  if (index < 0) throw std::runtime_error(AText + " is not offered for " + APath);
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  // Item rectangles in the popup are valid only once its window is exposed, so the click waits for
  // that.
  if (!QTest::qWaitForWindowExposed(view->window())) throw std::runtime_error("no drop-down shown");
  const QRect r = view->visualRect(view->model()->index(index, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
  QApplication::processEvents();
}

std::vector<std::string> TEditorDriver::GridChoices(const std::string& APath) {
  auto* combo = qobject_cast<QComboBox*>(OpenGridEditor(APath));
  if (!combo) throw std::runtime_error(APath + " has no drop-down");
  std::vector<std::string> r;
  for (int i = 0; i < combo->count(); ++i) r.push_back(combo->itemText(i).toStdString());
  // Escape closes the editor without a choice, so reading the entries leaves the property
  // unchanged.
  QTest::keyClick(combo, Qt::Key_Escape);
  QApplication::processEvents();
  return r;
}

std::vector<std::string> TEditorDriver::GridRows() const {
  std::vector<std::string> r;
  QTreeWidget* tree = Editor->TIPropertyGrid()->Tree();
  // Only top-level names are listed; sub-property rows such as Point.X are not.
  for (int i = 0; i < tree->topLevelItemCount(); ++i) r.push_back(tree->topLevelItem(i)->text(0).toStdString());
  return r;
}

bool TEditorDriver::GridMenu(const std::string& APath, const QString& ACaption) {
  QTreeWidget* tree = Editor->TIPropertyGrid()->Tree();
  QTreeWidgetItem* row = Editor->TIPropertyGrid()->FindRow(APath);
  if (!row) return false;
  for (QTreeWidgetItem* p = row->parent(); p; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(row);
  // The grid's menu runs modally: its entry is clicked from the menu's own event loop.
  bool clicked = false;
  // Queued before the right click, so it is pending when the menu's loop starts. It sets clicked
  // by reference and closes the menu, which ends that loop and lets RightClick return.
  QTimer::singleShot(0, [&] {
    clicked = ClickMenuEntry(ACaption);
    CloseMenus();
  });
  RightClick(tree->viewport(), tree->visualItemRect(row).center());
  // Closes any popup still open after the menu's loop has returned.
  CloseMenus();
  return clicked;
}

// Fixtures.

void EditorTest::SetUp() {
  // Created first so that errors raised during setup are also recorded; TearDown resets it last,
  // which reinstalls the previous handler.
  FErrors = std::make_unique<TErrorCapture>();
  // FSavedRegistry was copied from the global registry when the fixture was constructed, before
  // this call. TearDown writes the copy back, so registrations do not pile up across tests.
  RegisterProgramPropertyEditors();
  Root = BuildDefaultDocument();
  Hook = new TPropertyEditorHook(nullptr);
  // Components are looked up in the document root, which is also where added instances go.
  Hook->SetLookupRoot(Root);
  Editor = new TObjectEditorForm(nullptr);
  D.Editor = Editor;
  Editor->EnsureVisible(true);
  // RightClick needs a shown window with a native handle, and clicks need on-screen geometry, so
  // setup waits until the editor is exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Editor));
  Editor->AddClasses(EngineClassList());
  Editor->SetPropertyEditorHook(Hook);
}

void EditorTest::TearDown() {
  // Popups are closed before the editor they belong to is deleted.
  TEditorDriver::CloseMenus();
  delete Editor;
  Root->Free();
  Hook->Free();
  PropertyEditorRegistry() = FSavedRegistry;
  FErrors.reset();
}

// Tests compare the result with nullptr after a removal.
TComponent* EditorTest::Find(const std::string& AName) const { return Root->FindComponent(AName); }
