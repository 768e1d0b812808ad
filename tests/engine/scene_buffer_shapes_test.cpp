// The initial shapes of a scene buffer: kind, settings, geometry and colour.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "engine/ElementaryTransformations.h"
#include "engine/SceneBuffer.h"
#include "platform/DataModule.h"
#include "scene/SceneObjects.h"
#include "scene/ShapeGeometry.h"
#include "scene/Shapes.h"
#include "scene/Traversal.h"

namespace {

// Returns a fresh buffer after a single Initialize call; the owning pointer frees it when the test
// ends.
TOwnedPtr<T3DGLSceneBuffer> Initialized(int32_t AIndex, T3DShape AShape, TTransformation* ATransform = nullptr) {
  TOwnedPtr<T3DGLSceneBuffer> b(new T3DGLSceneBuffer());
  b->Initialize(AIndex, AShape, ATransform);
  return b;
}

// Adds a failure unless the root holds exactly one child, and returns null if that child is not a
// custom scene object, so callers assert on the result.
TGLCustomSceneObject* OnlyShape(T3DGLSceneBuffer& ABuffer) {
  EXPECT_EQ(ABuffer.RootObject()->Count(), 1);
  return dynamic_cast<TGLCustomSceneObject*>(ABuffer.RootObject()->Children(0));
}

struct TShapeCase {
  int32_t Index;
  T3DShape Shape;
  // The exact class the shape must have, compared by class identity, not by inheritance.
  TClass Class;
  // The expected diffuse colour as RGBA, which depends on the index alone.
  TVector Colour;
};

class SceneBufferShape : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(SceneBufferShape, KindAndColourFollowShapeAndIndex) {
  const TShapeCase& c = GetParam();
  auto b = Initialized(c.Index, c.Shape);
  TGLCustomSceneObject* shape = OnlyShape(*b);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->ClassType(), c.Class);
  EXPECT_EQ(shape->Owner(), nullptr);
  EXPECT_EQ(shape->Material().FrontProperties().Diffuse().Color(), c.Colour);
  if (auto* lines = dynamic_cast<TGLLines*>(shape)) {
    EXPECT_EQ(lines->LineColor().Color(), c.Colour);
    // For lines, the line colour must match the diffuse colour both as a vector and in its packed
    // RGBA form.
    EXPECT_EQ(lines->LineColor().Rgba(), shape->Material().FrontProperties().Diffuse().Rgba());
  }
}

// Indices 7, 11 and 6 show the colour wrapping by index mod 6: 7 gives the second colour (green),
// 11 the sixth (yellow), 6 the first (red).
INSTANTIATE_TEST_SUITE_P(Table, SceneBufferShape,
                         ::testing::Values(TShapeCase{0, shTetraeder, TGLCone::StaticClass(), VectorMake(1, 0, 0, 1)},
                                           TShapeCase{7, shCube, TGLCube::StaticClass(), VectorMake(0, 1, 0, 1)},
                                           TShapeCase{2, shLine, TGLLines::StaticClass(), VectorMake(0, 0, 1, 1)},
                                           TShapeCase{3, shCube, TGLCube::StaticClass(), VectorMake(0, 1, 1, 1)},
                                           TShapeCase{4, shTetraeder, TGLCone::StaticClass(), VectorMake(1, 0, 1, 1)},
                                           TShapeCase{11, shLine, TGLLines::StaticClass(), VectorMake(1, 1, 0, 1)},
                                           TShapeCase{6, shCube, TGLCube::StaticClass(), VectorMake(1, 0, 0, 1)}));

TEST(SceneBufferShapes, ColoursRepeatEverySixBuffers) {
  const TVector colours[6] = {VectorMake(1, 0, 0, 1), VectorMake(0, 1, 0, 1), VectorMake(0, 0, 1, 1),
                              VectorMake(0, 1, 1, 1), VectorMake(1, 0, 1, 1), VectorMake(1, 1, 0, 1)};
  // Eighteen buffers run through the six colours three times.
  for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(BufferColor(i).Color(), colours[i % 6]) << i;
}

TEST(SceneBufferShapes, TetrahedronIsAThreeSidedConeLiftedByAQuarterOfItsHeight) {
  auto b = Initialized(0, shTetraeder);
  auto* cone = dynamic_cast<TGLCone*>(OnlyShape(*b));
  ASSERT_NE(cone, nullptr);
  // Height, radius and lift are compared as exact bit patterns, so any change in how they are
  // computed or rounded fails here.
  EXPECT_EQ(std::bit_cast<uint32_t>(cone->Height()), 0x3F5105ECu);
  EXPECT_EQ(std::bit_cast<uint32_t>(cone->BottomRadius()), 0x3F13CD3Au);
  EXPECT_EQ(cone->Slices(), 3);
  EXPECT_EQ(cone->Stacks(), 1);
  // Both the sides and the bottom must be present for the cone to be closed.
  EXPECT_TRUE(cone->Parts().Contains(coSides) && cone->Parts().Contains(coBottom));
  EXPECT_EQ(cone->Matrix(), CreateTranslationMatrix(0, std::bit_cast<float>(0x3E5105ECu), 0));
}

TEST(SceneBufferShapes, TetrahedronHasEdgeOneAndItsCentroidAtTheOrigin) {
  auto b = Initialized(0, shTetraeder);
  TRenderList list;
  CollectObjectRenderList(*b->RootObject(), IdentityHmgMatrix, list);
  const auto& cones = list.Instances[static_cast<int>(TShapeKind::skCone3)];
  ASSERT_EQ(list.InstanceCount(), 1u);
  ASSERT_EQ(cones.size(), 1u);
  const TShapeInstance& s = cones[0];
  EXPECT_EQ(s.Rgba, PackRgba(1, 0, 0, 1));
  // The unit cone's apex and base corners, placed by the instance.
  auto place = [&](float AX, float AY, float AZ) {
    TVector r;
    // This applies the instance matrix to a row vector: x times row 0, plus y times row 1, plus z
    // times row 2, plus the translation in row 3.
    for (int c = 0; c < 3; ++c) r[c] = AX * s.M[0][c] + AY * s.M[1][c] + AZ * s.M[2][c] + s.M[3][c];
    return r;
  };
  const float k = std::sqrt(3.0f) / 2;
  // The unit cone has its apex at y = 0.5 and three base corners at y = -0.5, 120 degrees apart on
  // the unit circle in x and z: (0, -1), (k, 0.5) and (-k, 0.5), where k = sqrt(3) / 2.
  const TVector p[4] = {place(0, 0.5f, 0), place(0, -0.5f, -1), place(k, -0.5f, 0.5f), place(-k, -0.5f, 0.5f)};
  const TVector expected[4] = {VectorMake(0, 0.6124f, 0), VectorMake(0, -0.2041f, -0.5774f),
                               VectorMake(0.5f, -0.2041f, 0.2887f), VectorMake(-0.5f, -0.2041f, 0.2887f)};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[i][c], expected[i][c], 1e-4) << "vertex " << i << " axis " << c;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      const float dx = p[i][0] - p[j][0], dy = p[i][1] - p[j][1], dz = p[i][2] - p[j][2];
      // All six pairs of the four placed vertices must be one unit apart, which makes the shape a
      // regular tetrahedron with edge 1.
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0f, 1e-6) << i << "-" << j;
    }
  for (int c = 0; c < 3; ++c) EXPECT_NEAR((p[0][c] + p[1][c] + p[2][c] + p[3][c]) / 4, 0.0f, 1e-6);
}

TEST(SceneBufferShapes, LineIsAUnitSegmentOneUnitAlongZ) {
  auto b = Initialized(1, shLine);
  auto* lines = dynamic_cast<TGLLines*>(OnlyShape(*b));
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->NodeCount(), 2);
  // The nodes are a segment of length 1 along y, centred at z = 1, with the matrix left at the
  // identity.
  EXPECT_EQ(lines->Nodes()[0], PointMake(0, -0.5f, 1));
  EXPECT_EQ(lines->Nodes()[1], PointMake(0, 0.5f, 1));
  EXPECT_EQ(lines->SplineMode(), lsmLines);
  EXPECT_EQ(lines->NodesAspect(), lnaInvisible);
  EXPECT_EQ(lines->Matrix(), IdentityHmgMatrix);
}

TEST(SceneBufferShapes, CubeKeepsItsDefaults) {
  auto b = Initialized(0, shCube);
  auto* cube = dynamic_cast<TGLCube*>(OnlyShape(*b));
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->CubeWidth(), 1.0f);
  EXPECT_EQ(cube->CubeHeight(), 1.0f);
  EXPECT_EQ(cube->CubeDepth(), 1.0f);
  EXPECT_EQ(cube->Matrix(), IdentityHmgMatrix);
}

TEST(SceneBufferShapes, ATransformGivesTheShapeExactlyItsMatrix) {
  TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
  TTransformation* t = TPointContraction::CreateWith(root.get(), PointMake(1, 2, 3), 0.5f);
  for (T3DShape shape : {shTetraeder, shCube, shLine}) {
    auto b = Initialized(0, shape, t);
    // The whole local matrix, the tetrahedron's lift included, is the transform's.
    EXPECT_EQ(OnlyShape(*b)->Matrix(), t->GetMatrix()) << shape;
  }
}

TEST(SceneBufferShapes, InitializeAddsAfterWhatTheRootHolds) {
  auto b = Initialized(0, shCube);
  // Initialize appends, so the cube stays at child 0 and the line becomes child 1.
  b->Initialize(1, shLine, nullptr);
  ASSERT_EQ(b->RootObject()->Count(), 2);
  EXPECT_EQ(b->RootObject()->Children(1)->ClassType(), TGLLines::StaticClass());
}

}  // namespace
