/*
 * Exercises the traversal that turns a scene-object tree into a render list: one vector of packed
 * shape instances per shape kind, plus an optional light position and a revision. The tests reach
 * it four ways. CollectObjectRenderList collects a subtree under a given parent matrix,
 * CollectRenderList collects a scene's objects in a camera's eye space, and CollectSceneRenderList
 * collects them in world space. TSceneRenderWalk collects the same world-space list in budgeted
 * batches, either into fresh lists with CollectNext or appended with CollectMore. Fixtures build
 * chains of proxies and fractal-like levels of proxies whose masters live outside the scene.
 * Checks cover matrix products in order, colours, visibility pruning, the first visible light,
 * storage reuse and the global content revision.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "scene/Camera.h"
#include "scene/LightSource.h"
#include "scene/Scene.h"
#include "scene/ShapeGeometry.h"
#include "scene/Shapes.h"
#include "scene/Traversal.h"
#include "scene_test_support.h"

namespace {

// Absolute tolerance, applied per component, for values produced by a few float matrix products.
constexpr float Tolerance = 1e-5f;

void ExpectNear(const TVector& AActual, const TVector& AExpected, float ATolerance = Tolerance) {
  // Only x, y and z are compared, so a w component never makes a point differ from a vector.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(AActual[c], AExpected[c], ATolerance) << "component " << c;
}

void ExpectMatrixNear(const TMatrix& AActual, const TMatrix& AExpected, float ATolerance = Tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(AActual.M[r][c], AExpected.M[r][c], ATolerance) << r << "," << c;
}

// A render list keeps one instance vector per kind, indexed by the kind's integer value.
const TShapeInstances& Instances(const TRenderList& AList, TShapeKind AKind) {
  return AList.Instances[static_cast<int>(AKind)];
}

// The distinct corners of a unit mesh.
std::vector<TMeshPoint> Corners(TShapeKind AKind) {
  // Mesh positions repeat across the faces that share them, so each new point is kept only if no
  // exactly equal point was kept before; the linear search is fine for these small meshes.
  std::vector<TMeshPoint> corners;
  for (const TMeshPoint& p : ShapeMesh(AKind).Positions)
    if (std::find(corners.begin(), corners.end(), p) == corners.end()) corners.push_back(p);
  return corners;
}

// The initial tetrahedron of a scene buffer: a three-sided cone centred by a quarter of its height.
TGLCone* NewTetrahedron() {
  // Worked numbers: the unit mesh spans y from -0.5 to 0.5, so height 0.81649661 puts the apex at
  // 0.40825 and the base at -0.40825. Lifting by 0.20412415 (a quarter of the height) moves them
  // to 0.6124 and -0.2041, the y values expected below.
  auto* cone = new TGLCone(nullptr);
  cone->SetHeight(0.81649661f);
  cone->SetBottomRadius(0.57735026f);
  cone->SetSlices(3);
  cone->SetStacks(1);
  cone->Translate(0, 0.20412415f, 0);
  return cone;
}

TEST(Traversal, TheTetrahedronConeHasTheRegularTetrahedronsCorners) {
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  root->AddChild(NewTetrahedron());
  TRenderList list;
  CollectObjectRenderList(*root, IdentityHmgMatrix, list);
  // Exactly one instance, so the dummy-cube root adds no record of its own.
  ASSERT_EQ(list.InstanceCount(), 1u);
  ASSERT_EQ(Instances(list, TShapeKind::skCone3).size(), 1u);
  // InstanceMatrix rebuilds a TMatrix from the record's stored M, the form the drawing uses.
  const TMatrix m = InstanceMatrix(Instances(list, TShapeKind::skCone3)[0].M);

  const TVector expected[] = {PointMake(0, 0.6124f, 0), PointMake(0, -0.2041f, -0.5774f),
                              PointMake(0.5f, -0.2041f, 0.2887f), PointMake(-0.5f, -0.2041f, 0.2887f)};
  const std::vector<TMeshPoint> corners = Corners(TShapeKind::skCone3);
  // A three-slice cone has exactly four distinct corners: the apex and three base corners.
  ASSERT_EQ(corners.size(), 4u);
  // Each expected corner must be hit by exactly one transformed mesh corner, so no two corners
  // collapse onto one. The order of the mesh's corners does not matter, and 1e-4 allows for the
  // four-decimal expected values.
  for (const TVector& e : expected) {
    int matches = 0;
    for (const TMeshPoint& p : corners) {
      const TVector q = TransformPoint(p.X, p.Y, p.Z, m);
      if (std::abs(q[0] - e[0]) < 1e-4f && std::abs(q[1] - e[1]) < 1e-4f && std::abs(q[2] - e[2]) < 1e-4f) ++matches;
    }
    EXPECT_EQ(matches, 1) << "corner (" << e[0] << ", " << e[1] << ", " << e[2] << ")";
  }
  // Edge 1: apex to the first base corner.
  const TVector apex = TransformPoint(0, 0.5f, 0, m), base = TransformPoint(0, -0.5f, -1, m);
  // The unit apex (0, 0.5, 0) and the base corner (0, -0.5, -1), once placed, must lie one unit
  // apart, the edge of a regular tetrahedron of edge 1.
  EXPECT_NEAR(std::hypot(apex[0] - base[0], apex[1] - base[1], apex[2] - base[2]), 1.0, 1e-6);
}

// What each shape collects, one shape as the only child of a root placed at (1, 2, 3).
struct TShapeCase {
  const char* Name;
  // Builds a fresh shape with no owner; the test hands it to the root with AddChild.
  TGLBaseSceneObject* (*Make)();
  TShapeKind Kind;
  // Instances expected of Kind, and also the total over all kinds, so no other kind may collect
  // anything.
  size_t Count;
  TMatrix FirstMatrix;  // in the root's space
  // Packed colour expected on every collected instance; unused when Count is 0.
  uint32_t Rgba;
};

// Sets only the first three columns of each row, so column 3 keeps the identity's (0, 0, 0, 1).
// Rows 0 to 2 become the axes and row 3 the translation of a point multiplied on the left.
TMatrix Rows(TVector ARow0, TVector ARow1, TVector ARow2, TVector ARow3) {
  TMatrix m = IdentityHmgMatrix;
  for (int c = 0; c < 3; ++c) {
    m.M[0][c] = ARow0[c];
    m.M[1][c] = ARow1[c];
    m.M[2][c] = ARow2[c];
    m.M[3][c] = ARow3[c];
  }
  return m;
}

// Radius 0.25 and height 2 show up as ScaleMatrix(0.25, 2, 0.25), and the red diffuse colour as
// the instance colour.
const TShapeCase ShapeCases[] = {
    {"ConeScaledByRadiusHeightRadius",
     [] {
       auto* c = new TGLCone(nullptr);
       c->SetHeight(2);
       c->SetBottomRadius(0.25f);
       c->SetSlices(3);
       c->Material().FrontProperties().Diffuse().SetColor(1, 0, 0, 1);
       // The lambda returns the base pointer so that it converts to the Make function pointer
       // type.
       return static_cast<TGLBaseSceneObject*>(c);
     },
     TShapeKind::skCone3, 1, ScaleMatrix(0.25f, 2, 0.25f), PackRgba(1, 0, 0, 1)},
    {"ConeOfManySlicesIsStillCollected", [] { return static_cast<TGLBaseSceneObject*>(new TGLCone(nullptr)); },
     TShapeKind::skCone3, 1, ScaleMatrix(0.5f, 1, 0.5f), PackRgba(0.8f, 0.8f, 0.8f, 1)},
    {"ConeWithoutPartsCollectsNothing",
     [] {
       auto* c = new TGLCone(nullptr);
       // With no parts to draw, the cone contributes no instance at all.
       c->SetParts({});
       return static_cast<TGLBaseSceneObject*>(c);
     },
     TShapeKind::skCone3, 0, IdentityHmgMatrix, 0},
    {"CubeOfEdge1ByDefault",
     [] {
       auto* c = new TGLCube(nullptr);
       c->Material().FrontProperties().Diffuse().SetColor(0, 1, 0, 1);
       return static_cast<TGLBaseSceneObject*>(c);
     },
     TShapeKind::skCube, 1, IdentityHmgMatrix, PackRgba(0, 1, 0, 1)},
    {"CubeScaledByItsSizes",
     [] {
       // A 2 × 3 × 4 cube at (0, 0, 1) gives scale then translation, the order of
       // MatrixMultiply(scale, translation). The half-transparent cyan packs with alpha 0.5.
       auto* c = new TGLCube(nullptr);
       c->SetCubeWidth(2);
       c->SetCubeHeight(3);
       c->SetCubeDepth(4);
       c->SetPosition(0, 0, 1);
       c->Material().FrontProperties().Diffuse().SetColor(0, 1, 1, 0.5f);
       return static_cast<TGLBaseSceneObject*>(c);
     },
     TShapeKind::skCube, 1, MatrixMultiply(ScaleMatrix(2, 3, 4), TranslationMatrix(0, 0, 1)), PackRgba(0, 1, 1, 0.5f)},
    {"LinesOneSegmentPerPairOfNodesInTheLineColour",
     [] {
       // Three nodes give two segments. The first segment runs from (0, -0.5, 1) to (0, 0.5, 1):
       // row 0 is its vector (0, 1, 0) and row 3 its start, so unit x reaches the second node.
       auto* l = new TGLLines(nullptr);
       l->AddNode(0, -0.5f, 1);
       l->AddNode(0, 0.5f, 1);
       l->AddNode(2, 0.5f, 1);
       // With invisible nodes the lines yield only the two segments, as the total count requires.
       // The colour comes from LineColor, not from the blue diffuse.
       l->SetNodesAspect(lnaInvisible);
       l->LineColor().SetColor(1, 0, 1, 1);
       l->Material().FrontProperties().Diffuse().SetColor(0, 0, 1, 1);
       return static_cast<TGLBaseSceneObject*>(l);
     },
     TShapeKind::skSegment, 2,
     Rows(VectorMake(0, 1, 0), VectorMake(0, 1, 0), VectorMake(0, 0, 1), PointMake(0, -0.5f, 1)), PackRgba(1, 0, 1, 1)},
    {"LinesOfOneNodeCollectNothing",
     [] {
       auto* l = new TGLLines(nullptr);
       // A single node has no pair, so no segment is collected.
       l->AddNode(1, 1, 1);
       return static_cast<TGLBaseSceneObject*>(l);
     },
     TShapeKind::skSegment, 0, IdentityHmgMatrix, 0},
};

class ShapeCollection : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(ShapeCollection, CollectsTheShapeInItsRootsSpace) {
  const TShapeCase& t = GetParam();
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  // Placing the root at (1, 2, 3) makes each expected matrix the case's own matrix times
  // TranslationMatrix(1, 2, 3), child first.
  root->SetPosition(1, 2, 3);
  root->AddChild(t.Make());
  TRenderList list;
  // The root itself is collected under the identity, so its own position applies.
  CollectObjectRenderList(*root, IdentityHmgMatrix, list);
  const auto& v = Instances(list, t.Kind);
  ASSERT_EQ(v.size(), t.Count);
  EXPECT_EQ(list.InstanceCount(), t.Count);
  // Empty cases stop here, since v[0] does not exist.
  if (t.Count == 0) return;
  ExpectMatrixNear(InstanceMatrix(v[0].M), MatrixMultiply(t.FirstMatrix, TranslationMatrix(1, 2, 3)));
  for (const TShapeInstance& s : v) EXPECT_EQ(s.Rgba, t.Rgba);
}

// Names the instances after each case's Name, which therefore must stay a valid test identifier.
INSTANTIATE_TEST_SUITE_P(Cases, ShapeCollection, ::testing::ValuesIn(ShapeCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Traversal, EachSegmentMapsItsUnitEndsToConsecutiveNodes) {
  TOwnedPtr<TGLLines> lines(new TGLLines(nullptr));
  // The third node leaves the line of the first two, so the second segment's direction differs
  // from the first's.
  const TVector nodes[] = {PointMake(0, -0.5f, 1), PointMake(0, 0.5f, 1), PointMake(2, 1.5f, -1)};
  for (const TVector& n : nodes) lines->AddNode(n[0], n[1], n[2]);
  // A rotated and moved parent shows the segments are placed in the parent's space, not only in
  // the lines' own.
  const TMatrix parent = MatrixMultiply(RotationMatrix(1, 30), TranslationMatrix(5, 0, 0));
  TRenderList list;
  CollectObjectRenderList(*lines, parent, list);
  const auto& v = Instances(list, TShapeKind::skSegment);
  ASSERT_EQ(v.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const TMatrix m = InstanceMatrix(v[i].M);
    // Unit point (0, 0, 0) of segment i lands on node i, and (1, 0, 0) on node i + 1, both seen
    // through the parent.
    ExpectNear(TransformPoint(0, 0, 0, m), VectorTransform(nodes[i], parent));
    ExpectNear(TransformPoint(1, 0, 0, m), VectorTransform(nodes[i + 1], parent));
  }
  // No colour was set, so the lines' default colour gives packed opaque white.
  EXPECT_EQ(v[0].Rgba, PackRgba(1, 1, 1, 1));
}

// A proxy chain: the scene shows buffer B through proxy P2; B's root holds proxy P1 of buffer
// A; A's root holds a cube. Every matrix on the way is applied, the innermost first.
class NestedProxies : public ::testing::Test {
protected:
  // Fixes each matrix once. Later tests compare against the objects' Matrix() rather than the
  // literals, so these values may change freely.
  void SetUp() override {
    // A is never added to the scene; it is drawn only through P1.
    A->SetMatrix(MatrixMultiply(RotationMatrix(2, 20), TranslationMatrix(0, 1, 0)));
    Cube = new TGLCube(nullptr);
    Cube->SetCubeWidth(0.5f);
    Cube->SetMatrix(MatrixMultiply(RotationMatrix(0, 45), TranslationMatrix(0.3f, 0, 0)));
    A->AddChild(Cube);

    B->SetMatrix(ScaleMatrix(1, 2, 1));
    P1 = new TProbeProxy(nullptr);
    P1->SetMasterObject(A.get());
    P1->SetMatrix(MatrixMultiply(ScaleMatrix(0.5f, 0.5f, 0.5f), TranslationMatrix(0.25f, 0, 0)));
    B->AddChild(P1);

    P2 = new TProbeProxy(nullptr);
    P2->SetMasterObject(B.get());
    P2->SetMatrix(MatrixMultiply(RotationMatrix(1, 60), TranslationMatrix(2, 0, 0)));
    Scene->Objects()->AddChild(P2);
    Scene->Objects()->SetPosition(0.1f, -0.2f, 0);

    Camera = Scene->Cameras()->AddNewChild<TGLCamera>();
    Camera->SetPosition(1, 3, 6);
    Camera->SetTargetObject(Scene->Objects());
  }

  // Maps the scene root's children into eye space: the root's own matrix first, then the camera's
  // view.
  TMatrix SceneToEye() const { return MatrixMultiply(Scene->Objects()->Matrix(), Camera->ViewMatrix()); }

  // A and B are owned here, outside the scene, so they are drawn only through proxies.
  TOwnedPtr<TGLScene> Scene{new TGLScene(nullptr)};
  TOwnedPtr<TGLDummyCube> A{new TGLDummyCube(nullptr)};
  TOwnedPtr<TGLDummyCube> B{new TGLDummyCube(nullptr)};
  // Raw pointers to objects added into the trees; the fixture deletes none of them itself.
  TGLCube* Cube = nullptr;
  TProbeProxy* P1 = nullptr;
  TProbeProxy* P2 = nullptr;
  TGLCamera* Camera = nullptr;
};

TEST_F(NestedProxies, MultiplyTheMatricesInnermostFirst) {
  TRenderList list;
  CollectRenderList(*Scene, *Camera, list);
  const auto& cubes = Instances(list, TShapeKind::skCube);
  ASSERT_EQ(cubes.size(), 1u);
  // A cube of width 0.5 is the unit cube scaled by (0.5, 1, 1). Its own matrix follows, then each
  // enclosing level outward: A, P1, B, P2, and last the scene into eye space.
  TMatrix expected = ScaleMatrix(0.5f, 1, 1);
  for (const TMatrix* m : {&Cube->Matrix(), &A->Matrix(), &P1->Matrix(), &B->Matrix(), &P2->Matrix()})
    expected = MatrixMultiply(expected, *m);
  expected = MatrixMultiply(expected, SceneToEye());
  ExpectMatrixNear(InstanceMatrix(cubes[0].M), expected);
}

TEST_F(NestedProxies, DoRenderSeesTheModelViewMatrixTheShapesBelowAreDrawnWith) {
  TRenderList list;
  CollectRenderList(*Scene, *Camera, list);
  // One matrix per proxy in Seen shows each proxy's DoRender ran exactly once.
  ASSERT_EQ(P2->Seen.size(), 1u);
  ASSERT_EQ(P1->Seen.size(), 1u);
  ExpectMatrixNear(P2->Seen[0], MatrixMultiply(P2->Matrix(), SceneToEye()));
  // P1 sits in B's root, so it saw its own matrix times B's, times what P2 saw.
  ExpectMatrixNear(P1->Seen[0], MatrixMultiply(MatrixMultiply(P1->Matrix(), B->Matrix()), P2->Seen[0]));
  // The cube is drawn with exactly the matrix its proxy saw, times the master's and its own.
  TMatrix cube = MatrixMultiply(ScaleMatrix(0.5f, 1, 1), Cube->Matrix());
  cube = MatrixMultiply(MatrixMultiply(cube, A->Matrix()), P1->Seen[0]);
  ExpectMatrixNear(InstanceMatrix(Instances(list, TShapeKind::skCube)[0].M), cube);
  // The last column must be exactly (0, 0, 0, 1), compared without tolerance, so the proxy
  // matrices stay affine with no rounding there.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(P1->Seen[0].M[r][3], r == 3 ? 1.0f : 0.0f);
}

// For a viewer the scene is collected in world space: the same matrices without the camera's
// view, which the viewer applies while drawing; the light too is in world space.
TEST_F(NestedProxies, ASceneCollectedForAViewerIsInWorldSpace) {
  // The light is a child of the scene root, placed at (2, 5, 1) in the root's space.
  Scene->Objects()->AddNewChild<TGLLightSource>()->SetPosition(2, 5, 1);
  TRenderList eye, world;
  CollectRenderList(*Scene, *Camera, eye);
  CollectSceneRenderList(*Scene, world);
  ASSERT_EQ(Instances(world, TShapeKind::skCube).size(), 1u);
  const TMatrix placed = InstanceMatrix(Instances(world, TShapeKind::skCube)[0].M);
  // A world-space record times the camera's view must equal the eye-space record of the same cube.
  ExpectMatrixNear(MatrixMultiply(placed, Camera->ViewMatrix()),
                   InstanceMatrix(Instances(eye, TShapeKind::skCube)[0].M));
  ASSERT_TRUE(world.HasLight);
  ExpectNear(PointMake(world.LightPosition[0], world.LightPosition[1], world.LightPosition[2]),
             VectorTransform(PointMake(2, 5, 1), Scene->Objects()->Matrix()));
  // Each collect stamps its own revision, so two lists never share one.
  EXPECT_NE(world.Revision, eye.Revision);
}

// The content revision follows every change that may alter what the objects draw, in a scene or
// in none (a buffer shown through a proxy), and not a camera's moves.
TEST_F(NestedProxies, TheContentRevisionIgnoresCamerasOnly) {
  // SceneContentRevision is global. Each change below is checked against the value read after the
  // previous change, so each one must bump the revision on its own.
  uint64_t seen = SceneContentRevision();
  Camera->SetPosition(4, 1, 2);
  // Neither camera moves nor camera scale count as content changes.
  Camera->SetSceneScale(3);
  EXPECT_EQ(SceneContentRevision(), seen);
  for (auto change : {std::function<void()>([&] { P2->Translate(1, 0, 0); }),
                      std::function<void()>([&] { Cube->SetCubeWidth(2); }),  // in no scene
                      std::function<void()>([&] { A->AddNewChild<TGLCube>(); }),
                      std::function<void()>([&] { Scene->Objects()->Translate(0, 1, 0); })}) {
    change();
    EXPECT_GT(SceneContentRevision(), seen);
    seen = SceneContentRevision();
  }
}

// P1 and this second proxy both show A inside B, so A's single cube is collected once per proxy.
TEST_F(NestedProxies, AMasterShownTwiceIsCollectedTwice) {
  auto* again = new TGLProxyObject(nullptr);
  again->SetMasterObject(A.get());
  again->SetPosition(0, 0, -1);
  B->AddChild(again);
  TRenderList list;
  CollectRenderList(*Scene, *Camera, list);
  EXPECT_EQ(Instances(list, TShapeKind::skCube).size(), 2u);
}

TEST(Traversal, TheFirstVisibleLightGivesTheEyeSpaceLightPosition) {
  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  auto* hidden = scene->Objects()->AddNewChild<TGLLightSource>();
  hidden->SetPosition(9, 9, 9);
  // The hidden light comes first, so being first does not make a light count; being visible does.
  hidden->SetVisible(false);
  scene->Objects()->AddNewChild<TGLLightSource>()->SetPosition(2, 5, 1);
  scene->Objects()->AddNewChild<TGLLightSource>()->SetPosition(-7, 0, 0);
  // The root's translation moves the first visible light from (2, 5, 1) to world (3, 5, 1). The
  // camera at z = 10 then gives eye z = 1 - 10 = -9, which is (3, 5, -9). The third light is
  // ignored.
  scene->Objects()->Translate(1, 0, 0);
  auto* camera = scene->Cameras()->AddNewChild<TGLCamera>();
  camera->SetPosition(0, 0, 10);
  TRenderList list;
  CollectRenderList(*scene, *camera, list);
  ASSERT_TRUE(list.HasLight);
  EXPECT_NEAR(list.LightPosition[0], 3, Tolerance);
  EXPECT_NEAR(list.LightPosition[1], 5, Tolerance);
  EXPECT_NEAR(list.LightPosition[2], -9, Tolerance);
  // Lights give a position, not instances.
  EXPECT_EQ(list.InstanceCount(), 0u);
}

TEST(Traversal, InvisibleObjectsAreSkippedWithEverythingBelowThem) {
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  auto* hidden = root->AddNewChild<TGLCube>();
  // The hidden cube's child is pruned with it, while the visible cube's cone child is still
  // collected.
  hidden->AddNewChild<TGLCube>();
  hidden->SetVisible(false);
  root->AddNewChild<TGLCube>()->AddNewChild<TGLCone>();
  TRenderList list;
  CollectObjectRenderList(*root, IdentityHmgMatrix, list);
  EXPECT_EQ(Instances(list, TShapeKind::skCube).size(), 1u);
  EXPECT_EQ(Instances(list, TShapeKind::skCone3).size(), 1u);
  root->SetVisible(false);
  // Collecting into the used list again must clear the previous frame's records.
  CollectObjectRenderList(*root, IdentityHmgMatrix, list);
  EXPECT_EQ(list.InstanceCount(), 0u);
}

TEST(Traversal, ASceneWithoutObjectRootOrObjectsCollectsNothing) {
  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  auto* camera = scene->Cameras()->AddNewChild<TGLCamera>();
  TRenderList list;
  // A stale record and light flag show that a collect resets the list even when there is nothing
  // to collect.
  list.Instances[0].push_back({});
  list.HasLight = true;
  CollectRenderList(*scene, *camera, list);
  EXPECT_EQ(list.InstanceCount(), 0u);
  EXPECT_FALSE(list.HasLight);
  // After the object root is freed the scene reports none, and collecting still leaves an empty
  // list.
  scene->Objects()->Free();
  EXPECT_EQ(scene->Objects(), nullptr);
  CollectRenderList(*scene, *camera, list);
  EXPECT_EQ(list.InstanceCount(), 0u);
}

TEST(Traversal, ANewFrameReusesTheListsStorage) {
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  // Cube i sits at x = i, so the last record's translation row identifies the last child.
  for (int i = 0; i < 100; ++i) root->AddNewChild<TGLCube>()->SetPosition(static_cast<float>(i), 0, 0);
  TRenderList list;
  CollectObjectRenderList(*root, IdentityHmgMatrix, list);
  const TShapeInstance* data = Instances(list, TShapeKind::skCube).data();
  // Same pointer after the second collect: the vector is cleared and refilled within its capacity.
  CollectObjectRenderList(*root, IdentityHmgMatrix, list);
  EXPECT_EQ(Instances(list, TShapeKind::skCube).size(), 100u);
  EXPECT_EQ(Instances(list, TShapeKind::skCube).data(), data);
  // Row 3, column 0 is the x translation of the 100th cube, which shows child order is kept.
  EXPECT_EQ(Instances(list, TShapeKind::skCube)[99].M[3][0], 99.0f);
}

// A scene shaped like a fractal's buffers: level 0 holds a cube, a cone and lines; each later
// level three proxies of the level below, placed apart. The scene shows the top level through a
// proxy, then level 1 through an object drawn through its DoRender, and last a light, which so
// comes after every shape.
class SceneRenderWalk : public ::testing::TestWithParam<size_t> {
protected:
  void SetUp() override {
    // Levels owns every level; the raw pointer is used while building.
    TGLDummyCube* level = Levels.emplace_back(new TGLDummyCube(nullptr)).get();
    level->AddNewChild<TGLCube>()->SetPosition(0.2f, 0, 0);
    level->AddNewChild<TGLCone>()->SetPosition(0, 0.3f, 0);
    auto* lines = level->AddNewChild<TGLLines>();
    // Three nodes give two segments, so level 0 yields 4 records: a cube, a cone and two segments.
    for (int i = 0; i < 3; ++i) lines->AddNode(float(i), 1, 0);
    for (int k = 1; k <= 4; ++k) {
      TGLDummyCube* below = level;
      level = Levels.emplace_back(new TGLDummyCube(nullptr)).get();
      for (int i = 0; i < 3; ++i) {
        auto* proxy = new TGLProxyObject(nullptr);
        proxy->SetMasterObject(below);
        // Each level shows three half-size copies of the level below, moved apart by (i, k, 0).
        // Level 4 thus holds 3^4 = 81 copies of level 0.
        proxy->SetMatrix(MatrixMultiply(ScaleMatrix(0.5f, 0.5f, 0.5f), TranslationMatrix(float(i), float(k), 0)));
        level->AddChild(proxy);
      }
    }
    auto* top = new TGLProxyObject(nullptr);
    top->SetMasterObject(level);
    Scene->Objects()->AddChild(top);
    auto* probe = new TProbeProxy(nullptr);
    // The probe shows level 1, whose three copies of level 0 give 12 records in one DoRender.
    probe->SetMasterObject(Levels[1].get());
    probe->SetPosition(0, -2, 0);
    Scene->Objects()->AddChild(probe);
    Scene->Objects()->AddNewChild<TGLLightSource>()->SetPosition(2, 5, 1);
    Scene->Objects()->SetPosition(0.1f, -0.2f, 0);
  }

  TOwnedPtr<TGLScene> Scene{new TGLScene(nullptr)};
  std::vector<TOwnedPtr<TGLDummyCube>> Levels;
};

bool SameRecords(const TShapeInstances& ALeft, const TShapeInstances& ARight) {
  // Byte-for-byte comparison, so both order and every stored value must be identical.
  return ALeft.size() == ARight.size() &&
         std::memcmp(ALeft.data(), ARight.data(), ALeft.size() * sizeof(TShapeInstance)) == 0;
}

// Batch after batch, the walk collects exactly what one collect does, each kind in its order,
// every batch with the frame's light, and no batch much beyond the budget.
TEST_P(SceneRenderWalk, BatchesTogetherHoldTheWholeListInOrder) {
  const size_t budget = GetParam();
  TRenderList whole;
  CollectSceneRenderList(*Scene, whole);
  // 81 × 4 records through the top proxy plus 3 × 4 through the probe, 336 in all.
  ASSERT_EQ(whole.InstanceCount(), 4u * 81 + 4 * 3);  // a cube, a cone and two segments each
  ASSERT_TRUE(whole.HasLight);

  TSceneRenderWalk walk;
  walk.Start(*Scene);
  EXPECT_TRUE(walk.InProgress());
  TRenderList batch, joined;
  int batches = 0;
  // The cap of 1000 batches ends a walk that never reports its end; budget 1 needs at least 336
  // batches.
  for (bool ended = false; !ended && batches < 1000; ++batches) {
    ended = walk.CollectNext(batch, budget);
    // Beyond the budget by at most what one object draws: the probe's 12 records.
    EXPECT_LE(batch.InstanceCount(), budget + 12) << "batch " << batches;
    if (!ended) {
      // Every batch but the last reaches the budget.
      EXPECT_GE(batch.InstanceCount(), budget) << "batch " << batches;
    }
    ASSERT_TRUE(batch.HasLight) << "batch " << batches;
    EXPECT_EQ(std::memcmp(batch.LightPosition, whole.LightPosition, sizeof whole.LightPosition), 0);
    for (int k = 0; k < ShapeKindCount; ++k)
      joined.Instances[k].insert(joined.Instances[k].end(), batch.Instances[k].begin(), batch.Instances[k].end());
  }
  EXPECT_FALSE(walk.InProgress());
  // A single batch happens only when the budget covers all 336 records, here for 1 << 20.
  EXPECT_EQ(batches > 1, budget < whole.InstanceCount());
  for (int k = 0; k < ShapeKindCount; ++k)
    EXPECT_TRUE(SameRecords(joined.Instances[k], whole.Instances[k])) << "kind " << k;
  // Over, the walk collects nothing more.
  EXPECT_TRUE(walk.CollectNext(batch, budget));
  EXPECT_EQ(batch.InstanceCount(), 0u);
}

// Collecting on into the same list, a budget's worth at a time, gives the one collect's list.
TEST_P(SceneRenderWalk, CollectingOnIntoOneListGivesTheWholeList) {
  const size_t step = GetParam();
  TRenderList whole;
  CollectSceneRenderList(*Scene, whole);
  TSceneRenderWalk walk;
  walk.Start(*Scene);
  TRenderList list;
  // The first call fills the list; each CollectMore after it appends until the list's total
  // reaches the given count.
  bool ended = walk.CollectNext(list, step);
  for (size_t n = 1; !ended && n < 1000; ++n) {
    const uint64_t revision = list.Revision;
    const size_t before = list.InstanceCount();
    ended = walk.CollectMore(list, before + step);
    // Each append stamps a new revision, so a list that grew never keeps its old one.
    EXPECT_NE(list.Revision, revision);
    EXPECT_LE(list.InstanceCount(), before + step + 12) << "collect " << n;
    if (!ended) {
      EXPECT_GE(list.InstanceCount(), before + step) << "collect " << n;
    }
    ASSERT_TRUE(list.HasLight);
  }
  ASSERT_TRUE(ended);
  EXPECT_FALSE(walk.InProgress());
  EXPECT_EQ(std::memcmp(list.LightPosition, whole.LightPosition, sizeof whole.LightPosition), 0);
  for (int k = 0; k < ShapeKindCount; ++k)
    EXPECT_TRUE(SameRecords(list.Instances[k], whole.Instances[k])) << "kind " << k;
  // Over, the walk adds nothing.
  EXPECT_TRUE(walk.CollectMore(list, list.InstanceCount() + step));
  EXPECT_EQ(list.InstanceCount(), whole.InstanceCount());
}

// Budgets 1 and 7 split the probe's records, 100 splits the list in a few batches, and 1 << 20
// takes all of it at once.
INSTANTIATE_TEST_SUITE_P(Budgets, SceneRenderWalk,
                         ::testing::Values(size_t{1}, size_t{7}, size_t{100}, size_t{1} << 20));

// A change of the objects ends what a walk may read: started again, it collects the new scene.
TEST_F(SceneRenderWalk, StartedAgainAfterAChangeCollectsTheNewScene) {
  TSceneRenderWalk walk;
  walk.Start(*Scene);
  TRenderList batch;
  // Ten records are far from 336, so the walk is still in progress.
  ASSERT_FALSE(walk.CollectNext(batch, 10));
  // Level 0 now holds one cube, so the 81 copies through the top proxy plus the probe's 3 give 84
  // cubes and no cone.
  Levels[0]->DeleteChildren();  // the walk is not asked to go on
  Levels[0]->AddNewChild<TGLCube>();
  walk.Start(*Scene);
  // A budget of 1000 exceeds the 84 records plus the segments, so one batch ends the walk.
  ASSERT_TRUE(walk.CollectNext(batch, 1000));
  EXPECT_EQ(Instances(batch, TShapeKind::skCube).size(), 81u + 3);
  EXPECT_EQ(Instances(batch, TShapeKind::skCone3).size(), 0u);
  walk.Start(*Scene);
  // Stop ends a walk that was just started, without collecting anything.
  walk.Stop();
  EXPECT_FALSE(walk.InProgress());
}

}  // namespace
