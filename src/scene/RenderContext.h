#pragma once
// TGLRenderContextInfo: what a scene object's DoRender gets while the traversal draws it.
//
// The traversal keeps no OpenGL state: the model-view matrix of the object being drawn (row
// vectors: the object's local matrix · every ancestor's · the view matrix, the camera's or, for
// a list collected in world space, the identity) lives here, and the shapes reached are appended
// to the render list. The traversal's walk keeps its own stack of matrices and makes an object's
// matrix current before it calls the object's DoRender; below that, the matrix stack is the call
// stack: each level computes its matrix into a local and makes it current with a
// TGLModelViewScope.
#include "scene/RenderList.h"
#include "scene/VectorGeometry.h"

class TGLScene;
class TGLCamera;

class TGLRenderContextInfo {
public:
  // A context that draws into AList with AModelView as the current model-view matrix.
  TGLRenderContextInfo(TRenderList& AList, const TMatrix& AModelView) : FModelView(&AModelView), FRenderList(&AList) {}
  TGLRenderContextInfo(const TGLRenderContextInfo&) = delete;
  TGLRenderContextInfo& operator=(const TGLRenderContextInfo&) = delete;

  // The model-view matrix of the object whose DoRender runs: rows 0..2 are the images of its
  // unit axes in the list's space (eye or world space), row 3 the image of its origin; column 3
  // is (0, 0, 0, 1).
  const TMatrix& ModelViewMatrix() const { return *FModelView; }
  TRenderList& RenderList() const { return *FRenderList; }

  // The scene and camera of this frame; nullptr when an object tree is drawn on its own, and
  // the camera nullptr as well when the scene is collected in world space.
  TGLScene* Scene = nullptr;
  TGLCamera* Camera = nullptr;

private:
  friend class TGLModelViewScope;
  const TMatrix* FModelView;
  TRenderList* FRenderList;
};

// Makes a model-view matrix current for what is drawn while the scope lives, and restores the
// previous one when it ends. The matrix must outlive the scope.
class TGLModelViewScope {
public:
  TGLModelViewScope(TGLRenderContextInfo& rci, const TMatrix& AModelView) : FRci(rci), FSaved(rci.FModelView) {
    rci.FModelView = &AModelView;
  }
  ~TGLModelViewScope() { FRci.FModelView = FSaved; }
  TGLModelViewScope(const TGLModelViewScope&) = delete;
  TGLModelViewScope& operator=(const TGLModelViewScope&) = delete;

private:
  TGLRenderContextInfo& FRci;
  const TMatrix* FSaved;
};
