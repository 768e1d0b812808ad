// The class tree: its shape, its nodes, and the context menu of a node.
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "document/DocumentClasses.h"
#include "editor_test_support.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/Transformation.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/DataModule.h"
#include "support/wait.h"
#include "widgets/PropertyGrid.h"

namespace {

using Lines = std::vector<std::string>;

// Adding the engine classes builds the tree by inheritance, with each subclass indented two spaces
// under its ancestor in TreeLines. Adding classes selects no node and shows no class.
TEST(ObjectEditorClassTree, TheEngineClassesGiveTheTreeByInheritance) {
  TObjectEditorForm editor;
  TEditorDriver d{&editor};
  editor.AddClasses(EngineClassList());
  EXPECT_EQ(d.TreeLines(),
            (Lines{"TVVariableFractal", "TIFS", "TTransformation", "  TCompoundTransformation", "  TPointContraction",
                   "  TTranslation", "  TRotation", "  TScaling", "TSelector", "  TIIDUniformSelector",
                   "  TIIDWeightedSelector", "TBufferFactory", "  T3DGLSceneBufferFactory"}));
  EXPECT_EQ(d.SelectedNode(), "");
  EXPECT_EQ(editor.GetShownClass(), nullptr);
}

// Each case uses a fresh editor. A class added twice appears once. A node is placed only when its
// class is added, so an ancestor added later does not adopt an earlier child, but a later
// descendant still goes under it.
TEST(ObjectEditorClassTree, AClassIsListedOnceAndNodesAreNeverMoved) {
  struct TCase {
    std::vector<TClass> Classes;
    Lines Expected;
  };
  const TCase cases[] = {
      {{TTransformation::StaticClass(), TPointContraction::StaticClass(), TPointContraction::StaticClass()},
       {"TTransformation", "  TPointContraction"}},
      // A class added before its ancestor stays a sibling of it.
      {{TRotation::StaticClass(), TTransformation::StaticClass()}, {"TRotation", "TTransformation"}},
      {{TRotation::StaticClass(), TTransformation::StaticClass(), TScaling::StaticClass()},
       {"TRotation", "TTransformation", "  TScaling"}},
  };
  for (const TCase& c : cases) {
    TObjectEditorForm editor;
    TEditorDriver d{&editor};
    // Classes are added one at a time in the case's order, since the order decides the shape.
    for (TClass k : c.Classes) editor.AddClass(k);
    EXPECT_EQ(d.TreeLines(), c.Expected);
  }
}

// Each engine class asked here has a node of its own, and that node is returned. TDataModule has
// no node on its line of ancestors and gives null, and so does a null class.
TEST(ObjectEditorClassTree, FindClassNodeGivesTheDeepestNodeOnTheLineOfAncestors) {
  TObjectEditorForm editor;
  TEditorDriver d{&editor};
  editor.AddClasses(EngineClassList());
  EXPECT_EQ(editor.FindClassNode(TPointContraction::StaticClass()), d.Node("TPointContraction"));
  EXPECT_EQ(editor.FindClassNode(TTransformation::StaticClass()), d.Node("TTransformation"));
  EXPECT_EQ(editor.FindClassNode(TIFS::StaticClass()), d.Node("TIFS"));
  EXPECT_EQ(editor.FindClassNode(TDataModule::StaticClass()), nullptr);
  EXPECT_EQ(editor.FindClassNode(nullptr), nullptr);
}

// The form starts with fixed geometry and tool-window flags: a close button but no minimize or
// maximize button, set column widths and captions, and both menu items with their accelerator
// ampersands.
TEST(ObjectEditorWindow, StartsAsTheStoredToolWindow) {
  TObjectEditorForm editor;
  EXPECT_EQ(editor.windowTitle(), "Object Editor");
  EXPECT_EQ(editor.geometry(), QRect(179, 238, 280, 640));
  EXPECT_TRUE(editor.windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(editor.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(editor.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(editor.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(editor.ClassTreeView()->geometry(), QRect(7, 7, 267, 178));
  EXPECT_EQ(editor.InstanceListViewPanel()->geometry(), QRect(8, 192, 266, 169));
  EXPECT_EQ(editor.InstanceListView()->geometry(), QRect(0, 0, 267, 169));
  EXPECT_EQ(editor.InstanceListView()->columnWidth(0), 120);
  EXPECT_EQ(editor.InstanceListView()->columnWidth(1), 100);
  EXPECT_EQ(editor.InstanceListView()->headerItem()->text(0), "Name");
  EXPECT_EQ(editor.InstanceListView()->headerItem()->text(1), "Class");
  EXPECT_EQ(editor.AddMenuItem()->text(), "&Add Instance");
  EXPECT_EQ(editor.RemoveMenuItem()->text(), "&Remove Instance");

  // Resizing stretches the three parts across; only the grid grows downwards.
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  editor.resize(380, 740);
  // The window grows by 100 in each direction. The tree, panel and list widen by 100 and keep
  // their heights, and the grid alone takes the extra height. The test waits on the grid's height
  // because the layout settles after the resize.
  ASSERT_TRUE(WaitUntil([&] { return editor.TIPropertyGrid()->height() == 366; }, "the grid to grow"));
  EXPECT_EQ(editor.ClassTreeView()->geometry(), QRect(7, 7, 367, 178));
  EXPECT_EQ(editor.InstanceListViewPanel()->geometry(), QRect(8, 192, 366, 169));
  EXPECT_EQ(editor.InstanceListView()->geometry(), QRect(0, 0, 367, 169));
  EXPECT_EQ(editor.TIPropertyGrid()->geometry(), QRect(7, 368, 367, 366));
}

// Collapsing TTransformation leaves empty space below the nodes. A right click there clears the
// node selection and the list, shows no class, opens no menu and keeps no class tree popup menu.
TEST_F(EditorTest, ARightClickOnAnEmptyAreaSelectsNoNodeAndOpensNoMenu) {
  D.ClickNode("TIFS");
  ASSERT_EQ(D.Captions().size(), 2u);
  // The nodes fill the tree until one is collapsed.
  Editor->ClassTreeView()->collapseItem(D.Node("TTransformation"));
  D.RightClickNode("");
  EXPECT_EQ(TEditorDriver::OpenMenu(), nullptr);
  EXPECT_EQ(D.SelectedNode(), "");
  EXPECT_TRUE(D.Captions().empty());
  EXPECT_EQ(Editor->GetShownClass(), nullptr);
  EXPECT_EQ(Editor->ClassTreePopupMenu(), nullptr);
}

// Add Instance is enabled only on nodes without children. TSelector, TTransformation and
// TBufferFactory have children and disable it, while leaves such as TIIDUniformSelector and TIFS
// enable it.
TEST_F(EditorTest, TheNodeMenuOffersAddInstanceOnlyOnNodesWithoutChildren) {
  struct TCase {
    const char* Node;
    bool Enabled;
    Lines Captions;
  };
  const TCase cases[] = {
      {"TSelector", false, {"UniformIID"}},
      {"TIIDUniformSelector", true, {"UniformIID"}},
      {"TTransformation",
       false,
       {"ContractBackToHalf", "ContractBackToThird", "ContractLeftToHalf", "ContractLeftToThird", "ContractRightToHalf",
        "ContractRightToThird", "ContractTopToHalf", "ContractTopToThird"}},
      {"TIFS", true, {"SierpinskiContractToHalf", "SierpinskiContractToThird"}},
      {"TBufferFactory", false, {"Default3DGLSceneBufFactory"}},
  };
  for (const TCase& c : cases) {
    D.RightClickNode(c.Node);
    QMenu* menu = TEditorDriver::OpenMenu();
    ASSERT_EQ(menu, Editor->NodePopupMenu()) << c.Node;
    EXPECT_EQ(Editor->AddMenuItem()->isEnabled(), c.Enabled) << c.Node;
    // The right click selected the node, so the list shows its class.
    EXPECT_EQ(D.SelectedNode(), c.Node);
    EXPECT_EQ(D.Captions(), c.Captions) << c.Node;
    // The menu is closed before the next right click so each case finds only its own open menu.
    TEditorDriver::CloseMenus();
  }
}

// On a node with children, AddInstance reports false and adds no component to the root.
TEST_F(EditorTest, ADisabledAddInstanceCreatesNothing) {
  const int before = Root->ComponentCount();
  EXPECT_FALSE(D.AddInstance("TTransformation"));
  EXPECT_EQ(Root->ComponentCount(), before);
}

}  // namespace
