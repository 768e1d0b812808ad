// The traversal's walks against the plain one (every object's DoRender drawing its children
// through RenderChildren) on the default document's fractals: the same records, bit for bit.
#include <gtest/gtest.h>

#include <string>

#include "default_document_fractals.h"
#include "engine/LimitProxy.h"
#include "engine/Random.h"
#include "platform/Debug.h"
#include "scene/Camera.h"
#include "scene/LightSource.h"
#include "scene/Scene.h"
#include "scene/SceneObjects.h"
#include "scene/Traversal.h"
#include "scene/walk_comparison.h"

namespace {

struct TWalkCase {
  const char* Name;
  bool Mixed;  // MixedSierpinski, else Sierpinski
  int Steps;
  float Lambda;  // the last iteration rendered at
};

class WalkAgainstPlain : public ::testing::TestWithParam<TWalkCase> {
public:
  WalkAgainstPlain() { ResetRandomGenerator(); }
  TDebugCapture Debug;
  TDefaultDocumentFractals Doc;
};

// The scene as the main window lays it out: a light, one proxy per current buffer placed side
// by side and tilted, seen by a camera; collected in eye space, and in world space at once and
// in batches.
TEST_P(WalkAgainstPlain, CollectsTheSameRecords) {
  const TWalkCase& t = GetParam();
  TVVariableFractal* f = t.Mixed ? Doc.Mixed : Doc.Sierpinski;
  f->Init();
  for (int k = 0; k < t.Steps; ++k) f->Iterate(true);
  f->RenderLast(t.Lambda);

  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  scene->Objects()->AddNewChild<TGLLightSource>()->SetPosition(2, 5, 1);
  for (int32_t i = 0; i < f->GetBufferCount(); ++i) {
    TGLLimitProxyObject* proxy = static_cast<T3DGLSceneBuffer*>(f->GetBuffer(i))->NewProxy();
    scene->Objects()->AddChild(proxy);
    TMatrix m = IdentityHmgMatrix;
    m.M[0][0] = m.M[2][2] = 0.8f;
    m.M[0][2] = 0.6f;
    m.M[2][0] = -0.6f;
    m.M[3][0] = 1.5f * static_cast<float>(i);
    proxy->SetMatrix(m);
  }
  scene->Objects()->SetPosition(0.25f, -0.5f, 0);
  auto* camera = scene->Cameras()->AddNewChild<TGLCamera>();
  camera->SetPosition(2, 6, 8);
  camera->SetTargetObject(scene->Objects());

  TRenderList world;
  CollectSceneRenderList(*scene, world);
  ASSERT_GT(world.InstanceCount(), 0u);
  ExpectWalksMatchPlain(*scene, *camera, {1, 100, 4096, world.InstanceCount() / 3}, t.Name);
}

const TWalkCase WalkCases[] = {
    {"MixedStep1", true, 1, 1.0f},       {"MixedStep3Halfway", true, 3, 0.37f},
    {"MixedStep5", true, 5, 1.0f},       {"MixedStep6Early", true, 6, 0.05f},
    {"SierpinskiStep2", false, 2, 1.0f}, {"SierpinskiStep4Halfway", false, 4, 0.6f},
};

INSTANTIATE_TEST_SUITE_P(Cases, WalkAgainstPlain, ::testing::ValuesIn(WalkCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A proxy that measures its axes is drawn through its DoRender: what it cuts off is cut off in
// the walk as well.
TEST_F(WalkAgainstPlain, AMeasuringLimitProxyCutsOffAsItsDoRenderDoes) {
  TVVariableFractal* f = Doc.Mixed;
  f->Init();
  for (int k = 0; k < 3; ++k) f->Iterate(true);
  TOwnedPtr<TGLDummyCube> root(new TGLDummyCube(nullptr));
  for (int32_t i = 0; i < f->GetBufferCount(); ++i) {
    TGLLimitProxyObject* proxy = static_cast<T3DGLSceneBuffer*>(f->GetBuffer(i))->NewProxy();
    proxy->SetMinimalRenderSize(i % 2 ? 1.5f : 0.0f);
    root->AddChild(proxy);
  }
  TRenderList walked;
  CollectObjectRenderList(*root, IdentityHmgMatrix, walked);
  ExpectSameRecords(walked, PlainWalk(*root, IdentityHmgMatrix), "cut off");
  TRenderList full;
  for (int32_t i = 0; i < root->Count(); ++i)
    static_cast<TGLLimitProxyObject*>(root->Children(i))->SetMinimalRenderSize(0);
  CollectObjectRenderList(*root, IdentityHmgMatrix, full);
  EXPECT_LT(walked.InstanceCount(), full.InstanceCount());
}

}  // namespace
