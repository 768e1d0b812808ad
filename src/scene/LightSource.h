#pragma once
// TGLLightSource: a light at the object's position, with the scene pack's default settings
// (a white point light that shines in all directions). The traversal hands the renderer the
// eye-space position of the first visible light it reaches.
#include "scene/SceneObject.h"

class TGLLightSource : public TGLBaseSceneObject {
  QM_CLASS(TGLLightSource, TGLBaseSceneObject)

  explicit TGLLightSource(TComponent* AOwner) : TGLBaseSceneObject(AOwner) {}

  void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) override;

protected:
  ~TGLLightSource() override = default;
};
