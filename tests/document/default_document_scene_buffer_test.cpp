// The default document's fractals drawn into scene buffers, seen through the traversal.
#include <gtest/gtest.h>

#include <cmath>

#include "default_document_fractals.h"
#include "engine/LimitProxy.h"
#include "engine/Random.h"
#include "platform/Debug.h"
#include "scene/SceneObjects.h"
#include "scene/Traversal.h"

namespace {

// What a scene proxy of a current buffer shows.
TRenderList Shown(TVVariableFractal* AFractal, int32_t AIndex) {
  auto* buffer = static_cast<T3DGLSceneBuffer*>(AFractal->GetBuffer(AIndex));
  TOwnedPtr<TGLLimitProxyObject> proxy(buffer->NewProxy());
  TRenderList list;
  CollectObjectRenderList(*proxy, IdentityHmgMatrix, list);
  return list;
}

class SceneBufferFractal : public ::testing::Test {
public:
  SceneBufferFractal() { ResetRandomGenerator(); }
  TDebugCapture Debug;
  TDefaultDocumentFractals Doc;
};

TEST_F(SceneBufferFractal, EachStepShowsFourTimesAsManyTetrahedra) {
  TVVariableFractal* f = Doc.Mixed;
  f->Init();
  for (int k = 1; k <= 4; ++k) {
    f->Iterate(false);
    f->RenderLastFull();
    size_t expected = 1;
    for (int i = 0; i < k; ++i) expected *= 4;
    for (int32_t i = 0; i < f->GetBufferCount(); ++i) {
      const TRenderList list = Shown(f, i);
      EXPECT_EQ(list.Instances[static_cast<int>(TShapeKind::skCone3)].size(), expected) << "k " << k << " buffer " << i;
      EXPECT_EQ(list.InstanceCount(), expected);
    }
  }
}

TEST_F(SceneBufferFractal, SierpinskiTetrahedraShrinkByHalfPerStep) {
  TVVariableFractal* f = Doc.Sierpinski;
  f->Init();
  for (int k = 0; k < 3; ++k) f->Iterate(true);
  const TRenderList list = Shown(f, 0);
  const auto& cones = list.Instances[static_cast<int>(TShapeKind::skCone3)];
  ASSERT_EQ(cones.size(), 64u);
  for (const TShapeInstance& s : cones) {
    // Row 1 is the cone's axis: its height scaled by (1/2)^3.
    const float len = std::sqrt(s.M[1][0] * s.M[1][0] + s.M[1][1] * s.M[1][1] + s.M[1][2] * s.M[1][2]);
    EXPECT_NEAR(len, 0.81649661f / 8, 1e-6);
    EXPECT_EQ(s.Rgba, PackRgba(1, 0, 0, 1));  // every copy comes from buffer 0's red tetrahedron
  }
}

TEST_F(SceneBufferFractal, RenderingAnOldIterationChangesTheLaterGenerations) {
  TVVariableFractal* f = Doc.Mixed;
  f->Init();
  for (int k = 0; k < 3; ++k) f->Iterate(true);
  auto origins = [&] {
    std::vector<float> r;
    for (const TShapeInstance& s : Shown(f, 0).Instances[static_cast<int>(TShapeKind::skCone3)])
      r.insert(r.end(), {s.M[3][0], s.M[3][1], s.M[3][2]});
    return r;
  };
  const std::vector<float> full = origins();
  f->Render(0, 0.0f);  // iteration 0's maps become the identity
  const std::vector<float> morphed = origins();
  ASSERT_EQ(morphed.size(), full.size());
  EXPECT_NE(morphed, full);
  f->Render(0, 1.0f);
  EXPECT_EQ(origins(), full);
}

TEST_F(SceneBufferFractal, KeptBuffersWaitForEveryFractalOfTheFactory) {
  Doc.Mixed->Init();
  Doc.Sierpinski->Init();
  for (int k = 0; k < 2; ++k) {
    Doc.Mixed->Iterate(true);
    Doc.Sierpinski->Iterate(true);
  }
  EXPECT_EQ(Doc.Factory->LiveCount(), 3 * 5 + 3 * 1);
  // Sierpinski still holds its buffers: what Mixed hands back that was shown stays alive.
  Doc.Mixed->Init();
  EXPECT_EQ(Doc.Factory->LiveCount(), 5 + 3);
  EXPECT_FALSE(Doc.Factory->KeptBuffers().empty());
  // Once Sierpinski's are back too, the count reaches 0 and every kept buffer goes.
  Doc.Sierpinski->SetBufferCount(2);
  Doc.Mixed->SetBufferCount(4);
  EXPECT_EQ(Doc.Factory->LiveCount(), 0);
  EXPECT_TRUE(Doc.Factory->KeptBuffers().empty());
}

}  // namespace
