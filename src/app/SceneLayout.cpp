/*
 * Rebuilds the scene for a fractal inside one BeginUpdate/EndUpdate bracket. The object root is
 * cleared, a light is added, and one proxy per current buffer is laid along x. In the sticky modes
 * each iteration's grove buffers at the same index follow at that x. Last, a dummy cube at the
 * row's middle becomes the camera's target.
 */
#include "app/SceneLayout.h"

#include "engine/Buffer.h"
#include "engine/LimitProxy.h"
#include "engine/SceneBuffer.h"
#include "engine/VVariableFractal.h"
#include "scene/Camera.h"
#include "scene/LightSource.h"
#include "scene/Scene.h"
#include "scene/SceneObjects.h"

namespace {

// Adds a proxy of ABuffer at (AX, 0, AZ) when it is a scene buffer; nil and other kinds are skipped.
void AddBufferProxy(TGLSceneRootObject* ARoot, TBuffer* ABuffer, float AX, float AZ) {
  auto* buffer = dynamic_cast<T3DGLSceneBuffer*>(ABuffer);
  if (!buffer) return;
  TGLLimitProxyObject* proxy = buffer->NewProxy();
  proxy->Translate(AX, 0, AZ);
  ARoot->AddChild(proxy);
}

// Pairs BeginUpdate with EndUpdate on every exit, including an exception thrown while the children
// are rebuilt.
struct TSceneUpdate {
  explicit TSceneUpdate(TGLScene* AScene) : Scene(AScene) { Scene->BeginUpdate(); }
  ~TSceneUpdate() { Scene->EndUpdate(); }
  TGLScene* Scene;
};

}  // namespace

void UpdateSceneLayout(TGLScene* AScene, TGLCamera* ACamera, TVVariableFractal* AFractal,
                       const TSceneLayoutSettings& ASettings, bool AResetCamera) {
  // Returns before BeginUpdate, so the scene keeps its previous objects.
  if (!AFractal || !AFractal->Initialized()) return;
  TSceneUpdate update(AScene);
  TGLSceneRootObject* root = AScene->Objects();
  // This also deletes the previous target cube; the camera is pointed at the new one below.
  root->DeleteChildren();

  auto* light = root->AddNewChild<TGLLightSource>();
  light->SetPosition(2, 5, 1);

  const int32_t v = AFractal->GetBufferCount();
  const int32_t n = AFractal->IterationCount();
  for (int32_t i = 0; i < v; ++i) {
    // Products of integers and Singles are formed in double and rounded to Single once.
    const float x = static_cast<float>(double(i) * ASettings.BufferDistance);
    AddBufferProxy(root, AFractal->GetBuffer(i), x, 0);
    // smIdentity continues into the loop with z 0, so earlier states share the current buffer's
    // place.
    if (ASettings.StickyMode == smNone) continue;
    for (int32_t j = 0; j < n; ++j) {
      const TBufferArray& input = AFractal->GetGrove(j).Buffers;
      // A grove holding fewer buffers than i + 1 contributes nothing for this index.
      if (static_cast<size_t>(i) >= input.size()) continue;
      // With n = 3 and StickyDistance 1, groves j = 0, 1, 2 go to z = 3, 2, 1.
      const float z =
          ASettings.StickyMode == smMove ? static_cast<float>(double(n - j) * ASettings.StickyDistance) : 0.0f;
      AddBufferProxy(root, input[static_cast<size_t>(i)], x, z);
    }
  }

  // With v = 5 this gives x 2; with v = 1 it gives 0.
  const float middle = static_cast<float>(double(v - 1) / 2.0);
  auto* target = new TGLDummyCube(nullptr);
  target->SetPosition(middle, 0, 0);
  root->AddChild(target);
  ACamera->SetTargetObject(target);
  // Without the reset the camera keeps its position and scale and only changes its target.
  if (AResetCamera) {
    ACamera->SetPosition(middle, 6, 8);
    ACamera->SetSceneScale(5);
  }
}
