/*
 * Tests the scene-object tree and its placement: who owns and frees children, in what order, how
 * reparenting and refused additions behave, creation of a child from a class, and how position,
 * translation and the local and absolute matrices relate. The tree tests use TLoggedObject, whose
 * shared static Log receives each object's name as it is freed, so the order of names shows the
 * order of destruction. The placement tests are table-driven: each case applies setters to a fresh
 * dummy cube, then checks the whole matrix and also Position read back from it.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "scene/Proxy.h"
#include "scene/Scene.h"
#include "scene/Shapes.h"
#include "scene_test_support.h"

namespace {

class SceneObjectTree : public ::testing::Test {
protected:
  // Log is one static vector shared by every test, so without clearing it here names freed in
  // earlier tests would appear in the expected sequences.
  void SetUp() override { TLoggedObject::Log().clear(); }
  std::vector<std::string>& Log() { return TLoggedObject::Log(); }
};

TEST_F(SceneObjectTree, AddChildAppendsAndSetsTheParent) {
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  auto* a = new TLoggedObject("A");
  auto* b = new TLoggedObject("B");
  root->AddChild(a);
  root->AddChild(b);
  ASSERT_EQ(root->Count(), 2);
  EXPECT_EQ(root->Children(0), a);
  EXPECT_EQ(root->Children(1), b);
  EXPECT_EQ(a->Parent(), root.get());
  // Indexes past either end throw EListError rather than returning null: 2 is one past the last of
  // two children, and -1 is below the first.
  EXPECT_THROW(root->Children(2), EListError);
  EXPECT_THROW(root->Children(-1), EListError);
}

TEST_F(SceneObjectTree, FreeingAParentFreesItsChildrenLastFirstAndTheirChildrenFirst) {
  auto* root = new TLoggedObject("Root");
  auto* a = new TLoggedObject("A");
  root->AddChild(a);
  a->AddChild(new TLoggedObject("A1"));
  root->AddChild(new TLoggedObject("B"));
  root->Free();
  // The parent logs before its children, the children go from last added to first, and each child
  // logs before its own subtree, so A comes before A1.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Root", "B", "A", "A1"}));
}

TEST_F(SceneObjectTree, DeleteChildrenFreesAllChildrenAndKeepsTheObject) {
  TOwnedPtr<TLoggedObject> root(new TLoggedObject("Root"));
  root->AddChild(new TLoggedObject("A"));
  root->AddChild(new TLoggedObject("B"));
  root->DeleteChildren();
  EXPECT_EQ(root->Count(), 0);
  // DeleteChildren also frees last-first, and the object itself stays usable, as the next AddChild
  // shows.
  EXPECT_EQ(Log(), (std::vector<std::string>{"B", "A"}));
  root->AddChild(new TLoggedObject("C"));
  EXPECT_EQ(root->Count(), 1);
}

TEST_F(SceneObjectTree, AChildFreedOnItsOwnLeavesItsParent) {
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  auto* a = new TLoggedObject("A");
  auto* b = new TLoggedObject("B");
  root->AddChild(a);
  root->AddChild(b);
  // Freeing a child on its own unlinks it from its parent, so b moves down to index 0 and root's
  // later free does not reach a again.
  a->Free();
  ASSERT_EQ(root->Count(), 1);
  EXPECT_EQ(root->Children(0), b);
}

TEST_F(SceneObjectTree, AddingAChildOfAnotherParentMovesIt) {
  TOwnedPtr<TGLDummyCube> first(new TGLDummyCube(nullptr));
  TOwnedPtr<TGLDummyCube> second(new TGLDummyCube(nullptr));
  auto* a = new TLoggedObject("A");
  auto* b = new TLoggedObject("B");
  first->AddChild(a);
  first->AddChild(b);
  // Adding a child that already has a parent takes it out of the old parent's list, leaving first
  // with only b.
  second->AddChild(a);
  EXPECT_EQ(first->Count(), 1);
  ASSERT_EQ(second->Count(), 1);
  EXPECT_EQ(a->Parent(), second.get());
  // Added again to its own parent: it moves to the end.
  first->AddChild(a);
  first->AddChild(b);
  EXPECT_EQ(first->Children(0), a);
  EXPECT_EQ(first->Children(1), b);
  EXPECT_EQ(second->Count(), 0);
  // Only B and A are logged: second is already empty, and the dummy cubes are not TLoggedObject,
  // so they write nothing.
  first.reset();
  EXPECT_EQ(Log(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(SceneObjectTree, AddChildRefusesNilCyclesAndSceneRoots) {
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  auto* child = new TGLDummyCube(nullptr);
  root->AddChild(child);
  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  // Refused in turn: null, the object itself, an ancestor (which would make a cycle), and a
  // scene's object root; the checks after show that no refusal left a partial change.
  EXPECT_THROW(root->AddChild(nullptr), EInvalidOperation);
  EXPECT_THROW(root->AddChild(root.get()), EInvalidOperation);
  EXPECT_THROW(child->AddChild(root.get()), EInvalidOperation);
  EXPECT_THROW(root->AddChild(scene->Objects()), EInvalidOperation);
  EXPECT_EQ(root->Count(), 1);
  EXPECT_EQ(child->Count(), 0);
  EXPECT_EQ(root->Parent(), nullptr);
}

TEST_F(SceneObjectTree, AddNewChildMakesAnObjectOfTheClass) {
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  // The new object is made from the class reference, so its ClassName is that of the class and not
  // of the static type returned.
  TGLBaseSceneObject* cone = root->AddNewChild(TGLCone::StaticClass());
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->ClassName(), "TGLCone");
  EXPECT_EQ(cone->Parent(), root.get());
  TGLCube* cube = root->AddNewChild<TGLCube>();
  EXPECT_EQ(root->Children(1), cube);
  // A class that is not a scene object throws EInvalidCast, and nothing is added, so Count stays
  // at 2.
  EXPECT_THROW(root->AddNewChild(TComponent::StaticClass()), EInvalidCast);
  EXPECT_EQ(root->Count(), 2);
}

// Position is row 3 of the local matrix: each way of setting one is seen through the other.
TMatrix WithRow3(TMatrix AMatrix, float AX, float AY, float AZ) {
  // The matrix is taken by value, so only the copy's translation row is overwritten and the
  // caller's matrix is untouched.
  AMatrix.M[3][0] = AX;
  AMatrix.M[3][1] = AY;
  AMatrix.M[3][2] = AZ;
  return AMatrix;
}
// Scaling x by 2 and setting an off-diagonal term makes the linear part differ from identity, so a
// setter that reset rows 0 to 2 would be caught.
TMatrix Sheared() {
  TMatrix m = IdentityHmgMatrix;
  m.M[0][0] = 2;
  m.M[1][2] = 3;
  return m;
}

struct TPlacementCase {
  const char* Name;
  void (*Apply)(TGLBaseSceneObject&);
  TMatrix Matrix;
};

const TPlacementCase PlacementCases[] = {
    {"SetPosition", [](TGLBaseSceneObject& AObject) { AObject.SetPosition(1, 2, 3); },
     WithRow3(IdentityHmgMatrix, 1, 2, 3)},
    {"TranslateAddsToThePosition",
     [](TGLBaseSceneObject& AObject) {
       AObject.SetPosition(1, 2, 3);
       // Translate adds to the current row 3: (1, 2, 3) + (0.5, -2, 4) gives (1.5, 0, 7).
       AObject.Translate(0.5f, -2, 4);
     },
     WithRow3(IdentityHmgMatrix, 1.5f, 0, 7)},
    {"SetMatrixIsKeptAsItIs", [](TGLBaseSceneObject& AObject) { AObject.SetMatrix(WithRow3(Sheared(), -1, 4, 0.25f)); },
     WithRow3(Sheared(), -1, 4, 0.25f)},
    {"TranslateKeepsTheLinearPart",
     [](TGLBaseSceneObject& AObject) {
       AObject.SetMatrix(WithRow3(Sheared(), 1, 1, 1));
       // Only y of row 3 changes, to 1 + 0.20412415; rows 0 to 2 must stay sheared.
       AObject.Translate(0, 0.20412415f, 0);
     },
     WithRow3(Sheared(), 1, 1.0f + 0.20412415f, 1)},
};

class Placement : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(Placement, PositionIsRow3OfTheMatrix) {
  TOwnedPtr<TGLDummyCube> o(new TGLDummyCube(nullptr));
  GetParam().Apply(*o);
  const TMatrix& m = GetParam().Matrix;
  // Matrices are compared exactly, so the expected values have to match the float arithmetic of
  // each setter.
  EXPECT_EQ(o->Matrix(), m);
  EXPECT_EQ(o->Position(), PointMake(m.M[3][0], m.M[3][1], m.M[3][2]));
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(PlacementCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(SceneObjectPlacement, AbsoluteMatrixAppliesTheLocalMatrixFirst) {
  TOwnedPtr<TGLDummyCube> parent(new TGLDummyCube(nullptr));
  auto* child = new TGLDummyCube(nullptr);
  parent->AddChild(child);
  // Parent: scale by 2, then move by (10, 0, 0). Child: move by (1, 0, 0).
  TMatrix scale = IdentityHmgMatrix;
  // Diagonal 2 scales every axis, and row 3 holds the move of 10 along x that is applied after the
  // scale.
  scale.M[0][0] = scale.M[1][1] = scale.M[2][2] = 2;
  scale.M[3][0] = 10;
  parent->SetMatrix(scale);
  child->SetPosition(1, 0, 0);
  // With row vectors the child's local point (1, 0, 0) is scaled to 2 and then moved by 10, giving
  // 12.
  EXPECT_EQ(child->AbsolutePosition(), PointMake(12, 0, 0));
  // Child matrix times parent matrix, in that order, is the row-vector form of applying the local
  // matrix first.
  EXPECT_EQ(child->AbsoluteMatrix(), MatrixMultiply(child->Matrix(), parent->Matrix()));
  EXPECT_EQ(parent->AbsolutePosition(), PointMake(10, 0, 0));
}

}  // namespace
