#pragma once
// TGLLightSource: a light at the object's position, with the scene pack's default settings
// (a white point light that shines in all directions). The traversal hands the renderer the
// position, in the render list's space, of the first visible light it reaches; a walk taken in
// batches gives every batch the first light of the whole walk.
#include "scene/SceneObject.h"

class TGLLightSource : public TGLBaseSceneObject {
  QM_CLASS(TGLLightSource, TGLBaseSceneObject)

  explicit TGLLightSource(TComponent* AOwner) : TGLBaseSceneObject(AOwner) {}

  void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) override;

protected:
  ~TGLLightSource() override = default;
};
