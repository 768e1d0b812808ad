#include "scene/Traversal.h"

#include "scene/AffineMath.h"
#include "scene/Camera.h"
#include "scene/RenderContext.h"
#include "scene/Scene.h"

namespace {

void Collect(TGLBaseSceneObject& AObject, const TMatrix& AParentModelView, TGLRenderContextInfo& rci) {
  if (!AObject.Visible()) return;
  TMatrix modelView;
  AffineMultiply(AObject.Matrix(), AParentModelView, modelView);
  TGLModelViewScope scope(rci, modelView);
  AObject.DoRender(rci, true, true);
}

}  // namespace

void CollectRenderList(TGLScene& AScene, TGLCamera& ACamera, TRenderList& AList) {
  AList.Clear();
  TGLBaseSceneObject* root = AScene.Objects();
  if (!root) return;
  const TMatrix view = ACamera.ViewMatrix();
  TGLRenderContextInfo rci(AList, view);
  rci.Scene = &AScene;
  rci.Camera = &ACamera;
  Collect(*root, view, rci);
}

void CollectSceneRenderList(TGLScene& AScene, TRenderList& AList) {
  AList.Clear();
  TGLBaseSceneObject* root = AScene.Objects();
  if (!root) return;
  TGLRenderContextInfo rci(AList, IdentityHmgMatrix);
  rci.Scene = &AScene;
  Collect(*root, IdentityHmgMatrix, rci);
}

void CollectObjectRenderList(TGLBaseSceneObject& AObject, const TMatrix& AParentModelView, TRenderList& AList) {
  AList.Clear();
  TGLRenderContextInfo rci(AList, AParentModelView);
  Collect(AObject, AParentModelView, rci);
}
