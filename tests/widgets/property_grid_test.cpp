// The property grid over real rows and value editors: listing, editing through the property
// editors and the hook, refusals, renames, collections and freed components.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/Format.h"
#include "platform/PropEditRegistry.h"
#include "platform/PropertyEditorHook.h"
#include "support/message_box_answer.h"
#include "test_subject.h"
#include "widgets/CollectionEditor.h"
#include "widgets/ExceptionHandler.h"
#include "widgets/PropertyGrid.h"

namespace {

// Registers a null editor for TComponent's Tag and TGridSubject's Secret, which the listing test
// expects to be absent. The static initializer makes the registration run once per process,
// however many tests call it.
void RegisterHiddenProperties() {
  static const bool done = [] {
    RegisterPropertyEditor(TypeInfoInteger(), TComponent::StaticClass(), "Tag", nullptr);
    RegisterPropertyEditor(TypeInfoInteger(), TGridSubject::StaticClass(), "Secret", nullptr);
    return true;
  }();
  (void)done;
}

// What the object editor does with the hook's events, counted.
struct THookListener {
  // Set in SetUp, so the refresh handler can make this grid reread its values as the object editor
  // would.
  TTIPropertyGrid* Grid = nullptr;
  int Refreshes = 0;
  std::vector<TComponent*> Renamed;
  // The edit test expects this count to rise by exactly one per committed edit.
  void RefreshPropertyValues() {
    ++Refreshes;
    Grid->RefreshPropertyValues();
  }
  // Keeps each renamed component in order; the refused-name cases expect it to stay empty.
  void ComponentRenamed(TComponent* AComponent) { Renamed.push_back(AComponent); }
};

// The fixture selects Alpha in a shown grid fed by a hook whose lookup root is Root. Errors
// collects the text of every exception raised during an edit.
class PropertyGrid : public ::testing::Test {
public:
  void SetUp() override {
    RegisterHiddenProperties();
    // Edit errors land in Errors instead of a message box. The previous handler is kept, so
    // TearDown can put it back for the next test.
    FPrevious = SetExceptionHandler(TExceptionHandler(this, &PropertyGrid::Capture));
    // The reference drop-downs, the item rows and the duplicate-name case all go by these names.
    Root->SetName("Root");
    Alpha->SetName("Alpha");
    Beta->SetName("Beta");
    Gamma->SetName("Gamma");
    // The lookup root decides which components the reference drop-downs offer: Root's here, the
    // new root's after a change.
    Hook->SetLookupRoot(Root.get());
    Listener.Grid = &Grid;
    Hook->AddHandlerRefreshPropertyValues({&Listener, &THookListener::RefreshPropertyValues});
    Hook->AddHandlerComponentRenamed({&Listener, &THookListener::ComponentRenamed});
    Grid.SetPropertyEditorHook(Hook.get());
    Grid.SetSelection({Alpha});
    Grid.resize(400, 700);
    Grid.show();
    // Rows must be laid out on screen before a click at a row's visual rect reaches the right
    // cell.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Grid));
  }
  void TearDown() override { SetExceptionHandler(FPrevious); }

  QTreeWidget* Tree() { return Grid.Tree(); }
  std::vector<std::string> TopLevelNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
      names.push_back(Tree()->topLevelItem(i)->text(0).toStdString());
    return names;
  }
  // A missing row gives a marker naming the path, so a failed comparison says which row is missing
  // instead of dereferencing null.
  std::string Value(const std::string& APath) {
    QTreeWidgetItem* item = Grid.FindRow(APath);
    return item ? item->text(1).toStdString() : "<no row " + APath + ">";
  }
  // Expanding every ancestor makes a nested row such as Coords.X visible and clickable. A missing
  // row fails the test without stopping it and returns null.
  QTreeWidgetItem* Row(const std::string& APath) {
    QTreeWidgetItem* item = Grid.FindRow(APath);
    EXPECT_NE(item, nullptr) << APath;
    if (item)
      for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    return item;
  }
  // Clicks into the value of a row and returns the value editor that opens.
  QWidget* OpenEditor(const std::string& APath) {
    QTreeWidgetItem* item = Row(APath);
    if (!item) return nullptr;
    // Scrolling first keeps the click inside the viewport when the row lies below the visible
    // area.
    Tree()->scrollToItem(item);
    const QModelIndex index = Tree()->indexFromItem(item, 1);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualRect(index).center());
    // Column 1 holds the value; the editor is whatever widget the grid has put on that cell after
    // the click.
    return Tree()->indexWidget(Tree()->indexFromItem(item, 1));
  }
  void Type(const std::string& APath, const std::string& AText) {
    auto* line = qobject_cast<QLineEdit*>(OpenEditor(APath));
    ASSERT_NE(line, nullptr) << APath << " has no line edit";
    // Selecting everything makes the typed text replace the old value instead of joining it.
    line->selectAll();
    QTest::keyClicks(line, QString::fromStdString(AText));
    QTest::keyClick(line, Qt::Key_Return);
    // The view commits a Return on its next round of events.
    QApplication::processEvents();
  }
  std::vector<std::string> Choices(QComboBox* ACombo) {
    std::vector<std::string> r;
    for (int i = 0; i < ACombo->count(); ++i) r.push_back(ACombo->itemText(i).toStdString());
    return r;
  }
  // Opens the drop-down of a row and clicks the entry AText.
  void Choose(const std::string& APath, const std::string& AText) {
    auto* combo = qobject_cast<QComboBox*>(OpenEditor(APath));
    ASSERT_NE(combo, nullptr) << APath << " has no drop-down";
    const int index = combo->findText(QString::fromStdString(AText));
    ASSERT_GE(index, 0) << AText << " not offered for " << APath;
    // The entry is clicked in the open popup instead of being set with setCurrentIndex, so the
    // choice reaches the grid the way a user's click does.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The popup is its own window and must be exposed before a click at one of its rects can land.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Opens the context menu of a row and clicks its entry ACaption.
  void RunMenu(const std::string& APath, const QString& ACaption) {
    QTreeWidgetItem* item = Row(APath);
    ASSERT_NE(item, nullptr);
    bool clicked = false;
    // The click is queued before sendEvent and can only run inside an event loop the menu turns
    // while it is open. So clicked is true only if a menu opened and had an enabled entry with
    // that caption.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) {
        // No menu open: nothing is waiting for this click.
        return;
      }
      for (QAction* a : menu->actions())
        if (a->text() == ACaption && a->isEnabled()) {
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
          clicked = true;
          return;
        }
      // Closing the menu lets sendEvent return, so a missing or disabled entry shows up as a
      // failed expectation instead of a hang.
      menu->close();
    });
    const QPoint pos = Tree()->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Tree()->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(Tree()->viewport(), &event);
    EXPECT_TRUE(clicked) << ACaption.toStdString() << " on " << APath;
  }

  // The subjects are created with Root as owner; the drop-downs list them from Root.
  TOwnedPtr<TComponent> Root{new TComponent(nullptr)};
  TGridSubject* Alpha = new TGridSubject(Root.get());
  TGridSubject* Beta = new TGridSubject(Root.get());
  TTestSubject* Gamma = new TTestSubject(Root.get());
  TOwnedPtr<TPropertyEditorHook> Hook{new TPropertyEditorHook()};
  THookListener Listener;
  // Members are destroyed in reverse order, so Grid goes before Listener, Hook and Root while they
  // still exist.
  TTIPropertyGrid Grid;
  std::vector<std::string> Errors;

private:
  // Only the message text is kept; the refusal cases compare it word for word.
  void Capture(const std::exception& AError) { Errors.push_back(AError.what()); }

  TExceptionHandler FPrevious;
};

// Name comes first, then the declared order; neither Tag nor Secret may appear.
TEST_F(PropertyGrid, ListsPublishedPropertiesInDeclarationOrderWithoutHiddenOnes) {
  EXPECT_EQ(TopLevelNames(), (std::vector<std::string>{"Name", "Level", "Enabled", "Mode", "Distance", "Caption",
                                                       "Target", "Coords", "Items"}));
  EXPECT_EQ(Value("Name"), "Alpha");
  EXPECT_EQ(Value("Level"), "20");
  EXPECT_EQ(Value("Enabled"), "True");
  EXPECT_EQ(Value("Mode"), "tmFirst");
  // A float of 1.0 is shown without a decimal part.
  EXPECT_EQ(Value("Distance"), "1");
  EXPECT_EQ(Value("Target"), "(none)");
  // A property holding an object shows its class name in brackets and lists that object's
  // properties as child rows.
  EXPECT_EQ(Value("Coords"), "(TTestPoint)");
  QTreeWidgetItem* coords = Grid.FindRow("Coords");
  ASSERT_NE(coords, nullptr);
  ASSERT_EQ(coords->childCount(), 3);
  EXPECT_EQ(coords->child(0)->text(0), "X");
  EXPECT_EQ(coords->child(2)->text(0), "Z");
  // Every row at every depth carries the same value colour.
  for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
    EXPECT_EQ((*it)->foreground(1).color(), QColor("#800000")) << (*it)->text(0).toStdString();
}

// Holds checks the object itself, so a row showing the right text over an unchanged object still
// fails.
struct TEditCase {
  const char* Path;
  const char* Text;
  bool Choose;  // from the drop-down, else typed
  std::string Shown;
  std::function<bool(PropertyGrid&)> Holds;
};

TEST_F(PropertyGrid, EditsEachKindThroughItsEditorAndTheHook) {
  // The two Target cases run in this order: Beta is chosen first, so choosing (none) afterwards
  // really sets the reference back to null.
  const TEditCase cases[] = {
      {"Level", "7", false, "7", [](PropertyGrid& ATest) { return ATest.Alpha->Level() == 7; }},
      {"Distance", "2.5", false, "2.5", [](PropertyGrid& ATest) { return ATest.Alpha->Distance() == 2.5f; }},
      {"Mode", "tmThird", true, "tmThird", [](PropertyGrid& ATest) { return ATest.Alpha->Mode() == tmThird; }},
      {"Enabled", "False", true, "False", [](PropertyGrid& ATest) { return !ATest.Alpha->Enabled(); }},
      {"Caption", "Hello", false, "Hello", [](PropertyGrid& ATest) { return ATest.Alpha->Caption() == "Hello"; }},
      {"Target", "Beta", true, "Beta", [](PropertyGrid& ATest) { return ATest.Alpha->Target() == ATest.Beta; }},
      {"Target", "(none)", true, "(none)", [](PropertyGrid& ATest) { return ATest.Alpha->Target() == nullptr; }},
      {"Coords.X", "3.5", false, "3.5", [](PropertyGrid& ATest) { return ATest.Alpha->Coords()->X == 3.5f; }},
  };
  // The refresh count is taken per case, so each commit must cause exactly one hook refresh:
  // neither none nor two.
  for (const auto& c : cases) {
    const int refreshes = Listener.Refreshes;
    if (c.Choose) Choose(c.Path, c.Text);
    else Type(c.Path, c.Text);
    EXPECT_TRUE(c.Holds(*this)) << c.Path << " := " << c.Text;
    EXPECT_EQ(Value(c.Path), c.Shown) << c.Path;
    EXPECT_EQ(Listener.Refreshes, refreshes + 1) << c.Path;
  }
  EXPECT_TRUE(Errors.empty());
}

// The list starts with (none) and then holds Root's matching components: Alpha and Beta, but not
// Gamma.
TEST_F(PropertyGrid, ReferenceDropDownOffersNoneThenTheRootsComponentsOfTheClass) {
  auto* combo = qobject_cast<QComboBox*>(OpenEditor("Target"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(Choices(combo), (std::vector<std::string>{"(none)", "Alpha", "Beta"}));
  // An unset reference shows as (none).
  EXPECT_EQ(combo->currentText(), "(none)");
}

TEST_F(PropertyGrid, SingleAcceptsTheUsersDecimalSeparator) {
  // The separator is restored before any check, so a failed expectation cannot leave the comma in
  // place for later tests.
  const char saved = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = ',';
  Type("Distance", "0,25");
  FormatSettings.DecimalSeparator = saved;
  EXPECT_EQ(Alpha->Distance(), 0.25f);
  EXPECT_EQ(Value("Distance"), "0.25");
}

struct TRefusedCase {
  const char* Path;
  const char* Text;
  std::string Message;
  std::string Shown;
};

// Refusals come from the setters, from the subrange type, from parsing and from the name rules.
// Each must produce one message and leave the old text shown.
TEST_F(PropertyGrid, RefusedValueShowsTheErrorAndKeepsTheOldValue) {
  const TRefusedCase cases[] = {
      {"Level", "13", "Level 13 is not allowed", "20"},
      {"Level", "25", "Value must be between 0 and 20", "20"},
      {"Level", "many", "\"many\" is not a valid integer value", "20"},
      {"Distance", "-1", "Distance must not be negative", "1"},
      {"Distance", "abc", "\"abc\" is not a valid floating point value", "1"},
      {"Coords.Z", "150", "Z must not exceed 100", "0"},
      {"Name", "Beta", "Duplicate name: A component named \"Beta\" already exists", "Alpha"},
      {"Name", "1st", "\"1st\" is not a valid component name", "Alpha"},
  };
  for (const auto& c : cases) {
    // Clearing per case means each edit must report exactly its own single message.
    Errors.clear();
    Type(c.Path, c.Text);
    EXPECT_EQ(Errors, std::vector<std::string>{c.Message}) << c.Path << " := " << c.Text;
    EXPECT_EQ(Value(c.Path), c.Shown) << c.Path << " := " << c.Text;
  }
  // After all the refusals, the object still holds the values it showed at the start.
  EXPECT_EQ(Alpha->Level(), 20);
  EXPECT_EQ(Alpha->Distance(), 1.0f);
  EXPECT_EQ(Alpha->Coords()->Z, 0.0f);
  EXPECT_EQ(Alpha->Name(), "Alpha");
  // A refused rename must not reach the hook.
  EXPECT_TRUE(Listener.Renamed.empty());
}

TEST_F(PropertyGrid, RenameGoesThroughTheNameSetterAndTellsTheHook) {
  Type("Name", "Delta");
  EXPECT_EQ(Alpha->Name(), "Delta");
  EXPECT_EQ(Listener.Renamed, std::vector<TComponent*>{Alpha});
  EXPECT_EQ(Value("Name"), "Delta");
}

// With no hook, nothing reaches the listener, yet the row still shows the new value.
TEST_F(PropertyGrid, WithoutAHookTheGridRedrawsByItself) {
  Grid.SetPropertyEditorHook(nullptr);
  Type("Level", "3");
  EXPECT_EQ(Alpha->Level(), 3);
  EXPECT_EQ(Value("Level"), "3");
  EXPECT_EQ(Listener.Refreshes, 0);
}

// A change made straight on the object does not show until RefreshPropertyValues, which also
// rereads nested rows such as Coords.Y.
TEST_F(PropertyGrid, RefreshPropertyValuesRereadsTheValues) {
  Alpha->SetLevel(9);
  Alpha->Coords()->SetY(-2.25f);
  EXPECT_EQ(Value("Level"), "20");
  Grid.RefreshPropertyValues();
  EXPECT_EQ(Value("Level"), "9");
  EXPECT_EQ(Value("Coords.Y"), "-2.25");
}

// A multiple selection leaves out Name, so Level becomes the first row; a single edit writes to
// both objects.
TEST_F(PropertyGrid, MultipleSelectionEditsEveryObjectAndLeavesOutTheName) {
  Grid.SetSelection({Alpha, Beta});
  EXPECT_EQ(TopLevelNames().front(), "Level");
  Type("Level", "5");
  EXPECT_EQ(Alpha->Level(), 5);
  EXPECT_EQ(Beta->Level(), 5);
}

// A row path Items.N names the Nth item's row. Its text is the item's class name until its
// Component is set, then that component's name.
TEST_F(PropertyGrid, CollectionItemsAreAddedEditedMovedAndDeleted) {
  RunMenu("Items", "&Add Item");
  ASSERT_EQ(Alpha->Items()->Count(), 1);
  EXPECT_EQ(Value("Items.0"), "TTestReferenceItem");
  auto* combo = qobject_cast<QComboBox*>(OpenEditor("Items.0.Component"));
  ASSERT_NE(combo, nullptr);
  // Unlike Target, an item's reference drop-down also offers Gamma.
  EXPECT_EQ(Choices(combo), (std::vector<std::string>{"(none)", "Alpha", "Beta", "Gamma"}));
  Choose("Items.0.Component", "Gamma");
  auto* first = static_cast<TTestReferenceItem*>(Alpha->Items()->Items(0));
  EXPECT_EQ(first->Component(), Gamma);
  EXPECT_EQ(Value("Items.0"), "Gamma");

  // Add Item also works from an item's own row, not only from the collection row.
  RunMenu("Items.0", "&Add Item");
  ASSERT_EQ(Alpha->Items()->Count(), 2);
  Choose("Items.1.Component", "Beta");
  // Move Up reorders both the collection and the rows, so Beta ends up first in each.
  RunMenu("Items.1", "Move &Up");
  EXPECT_EQ(Alpha->Items()->Items(0)->DisplayName(), "Beta");
  EXPECT_EQ(Value("Items.0"), "Beta");
  EXPECT_EQ(Value("Items.1"), "Gamma");

  RunMenu("Items.0", "&Delete Item");
  ASSERT_EQ(Alpha->Items()->Count(), 1);
  EXPECT_EQ(Value("Items.0"), "Gamma");
  // The second item's row is removed with it, not left behind.
  EXPECT_EQ(Grid.FindRow("Items.1"), nullptr);
  EXPECT_TRUE(Errors.empty());
}

// Items added or deleted directly on the collection change the rows only after a refresh.
TEST_F(PropertyGrid, CollectionChangedElsewhereShowsAfterARefresh) {
  Alpha->Items()->Add();
  Alpha->Items()->Add();
  Grid.RefreshPropertyValues();
  ASSERT_NE(Grid.FindRow("Items.1"), nullptr);
  Alpha->Items()->Delete(0);
  Grid.RefreshPropertyValues();
  EXPECT_NE(Grid.FindRow("Items.0"), nullptr);
  EXPECT_EQ(Grid.FindRow("Items.1"), nullptr);
}

// A collection's value has the "..." button only in a grid that a collection editor serves; its
// request then opens the collection's window, a child of the grid.
TEST_F(PropertyGrid, ACollectionsEditButtonNeedsAServedGrid) {
  QTreeWidgetItem* items = Row("Items");
  ASSERT_NE(items, nullptr);
  EXPECT_FALSE(Grid.HasEditButton(items));
  // Once the grid is served, a collection row gets the button and a plain value row does not.
  TCollectionEditor::ServeGrid(&Grid);
  EXPECT_TRUE(Grid.HasEditButton(items));
  EXPECT_FALSE(Grid.HasEditButton(Row("Level")));
  Grid.EditCollection(items);
  TCollectionEditor* window = TCollectionEditor::Find(Alpha->Items());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), &Grid);
  delete window;
  EXPECT_TRUE(Errors.empty());
}

// The value editor is still open with unsaved text when the hook deletes Alpha. The grid must then
// drop its rows and selection, and a repaint, a round of events and a refresh afterwards must
// raise no error.
TEST_F(PropertyGrid, FreedComponentLeavesTheGridEvenWhileItsValueIsBeingEdited) {
  auto* line = qobject_cast<QLineEdit*>(OpenEditor("Level"));
  ASSERT_NE(line, nullptr);
  QTest::keyClicks(line, "4");
  TPersistent* alpha = Alpha;
  Hook->DeletePersistent(alpha);
  // Cleared as well, so nothing later in the test touches the freed object through the fixture.
  Alpha = nullptr;
  // The test expects DeletePersistent to clear the pointer it was given.
  EXPECT_EQ(alpha, nullptr);
  EXPECT_TRUE(Grid.Selection().IsEmpty());
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  Grid.repaint();
  QApplication::processEvents();
  Grid.RefreshPropertyValues();
  EXPECT_TRUE(Errors.empty());
}

// Freeing Beta directly, without the hook, still drops it from the selection. With Alpha alone the
// Name row returns, and edits go to Alpha.
TEST_F(PropertyGrid, FreedComponentOfAMultipleSelectionLeavesTheOthersShown) {
  Grid.SetSelection({Alpha, Beta});
  Beta->Free();
  Beta = nullptr;
  EXPECT_EQ(Grid.Selection().Count(), 1);
  EXPECT_EQ(Value("Name"), "Alpha");
  Type("Level", "6");
  EXPECT_EQ(Alpha->Level(), 6);
}

// Resetting the TOwnedPtr frees the hook; the grid must forget it and go on editing without one.
TEST_F(PropertyGrid, FreedHookIsDropped) {
  Hook.reset();
  EXPECT_EQ(Grid.PropertyEditorHook(), nullptr);
  Type("Level", "2");
  EXPECT_EQ(Alpha->Level(), 2);
  EXPECT_EQ(Value("Level"), "2");
}

// After PropEditLookupRootChange the rows are rebuilt, so Target offers only the new root's
// Epsilon.
TEST_F(PropertyGrid, LookupRootChangeRebuildsTheRowsForTheNewRoot) {
  TOwnedPtr<TComponent> other(new TComponent(nullptr));
  (new TGridSubject(other.get()))->SetName("Epsilon");
  Hook->SetLookupRoot(other.get());
  Grid.PropEditLookupRootChange();
  auto* combo = qobject_cast<QComboBox*>(OpenEditor("Target"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(Choices(combo), (std::vector<std::string>{"(none)", "Epsilon"}));
  // Put back before the end of the test, so the hook is not left with the local root, freed when
  // it goes out of scope, as its lookup root.
  Hook->SetLookupRoot(Root.get());
}

TEST_F(PropertyGrid, DefaultHandlerShowsTheMessageInAMessageBox) {
  // An empty handler makes the grid fall back to the default message box; TearDown still restores
  // the previous handler.
  SetExceptionHandler({});
  // Created before the edit, so its timer is already running when the box opens during Type.
  TMessageBoxAnswer answer;
  Type("Level", "13");
  EXPECT_EQ(answer.Texts(), std::vector<std::string>{"Level 13 is not allowed"});
  EXPECT_EQ(Value("Level"), "20");
  EXPECT_EQ(Alpha->Level(), 20);
  // The grid goes on working after the box.
  Type("Level", "12");
  EXPECT_EQ(Alpha->Level(), 12);
}

}  // namespace
