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

// Adds a proxy of ABuffer at (x, 0, z) when it is a scene buffer; nil and other kinds are skipped.
void AddBufferProxy(TGLSceneRootObject* Root, TBuffer* ABuffer, float x, float z) {
  auto* buffer = dynamic_cast<T3DGLSceneBuffer*>(ABuffer);
  if (!buffer) return;
  TGLLimitProxyObject* proxy = buffer->NewProxy();
  proxy->Translate(x, 0, z);
  Root->AddChild(proxy);
}

struct TSceneUpdate {
  explicit TSceneUpdate(TGLScene* AScene) : Scene(AScene) { Scene->BeginUpdate(); }
  ~TSceneUpdate() { Scene->EndUpdate(); }
  TGLScene* Scene;
};

}  // namespace

void UpdateSceneLayout(TGLScene* Scene, TGLCamera* Camera, TVVariableFractal* Fractal,
                       const TSceneLayoutSettings& Settings, bool ResetCamera) {
  if (!Fractal || !Fractal->Initialized()) return;
  TSceneUpdate update(Scene);
  TGLSceneRootObject* root = Scene->Objects();
  root->DeleteChildren();

  auto* light = root->AddNewChild<TGLLightSource>();
  light->SetPosition(2, 5, 1);

  const int32_t v = Fractal->GetBufferCount();
  const int32_t n = Fractal->IterationCount();
  for (int32_t i = 0; i < v; ++i) {
    // Products of integers and Singles are formed in double and rounded to Single once.
    const float x = static_cast<float>(double(i) * Settings.BufferDistance);
    AddBufferProxy(root, Fractal->GetBuffer(i), x, 0);
    if (Settings.StickyMode == smNone) continue;
    for (int32_t j = 0; j < n; ++j) {
      const TBufferArray& input = Fractal->GetGrove(j).Buffers;
      if (static_cast<size_t>(i) >= input.size()) continue;
      const float z =
          Settings.StickyMode == smMove ? static_cast<float>(double(n - j) * Settings.StickyDistance) : 0.0f;
      AddBufferProxy(root, input[static_cast<size_t>(i)], x, z);
    }
  }

  const float middle = static_cast<float>(double(v - 1) / 2.0);
  auto* target = new TGLDummyCube(nullptr);
  target->SetPosition(middle, 0, 0);
  root->AddChild(target);
  Camera->SetTargetObject(target);
  if (ResetCamera) {
    Camera->SetPosition(middle, 6, 8);
    Camera->SetSceneScale(5);
  }
}
