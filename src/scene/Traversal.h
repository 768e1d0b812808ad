#pragma once
// The scene traversal: walks a scene's object tree as seen by a camera and collects every
// shape it reaches, with its eye-space placement and colour, into a render list.
//
// Each visible object is drawn as its DoRender(rci, true, true) draws with rci.ModelViewMatrix()
// = its local matrix · every ancestor's · the camera's view matrix (row vectors), the matrix its
// shapes are drawn with; proxies descend into their masters. The list holds exactly the records
// that calling the root's DoRender would collect, in the same order and to the bit, but the
// scene pack's own kinds of object are drawn by a walk program (WalkProgram.h) compiled from
// the tree for each traversal, without a call per object; other objects are drawn through their
// DoRender. The first visible light reached gives the list's light position. The list is
// cleared first; its vectors keep their capacity, so a frame of the same size allocates no
// records.
#include "scene/RenderList.h"
#include "scene/VectorGeometry.h"

class TGLScene;
class TGLCamera;
class TGLBaseSceneObject;

// Collects the scene's objects (its object root and everything below it) as ACamera sees them:
// the list is in eye space.
void CollectRenderList(TGLScene& AScene, TGLCamera& ACamera, TRenderList& AList);

// Collects the scene's objects in world space (the view is the identity), for a viewer that
// applies its camera's view while drawing: the list stays valid while only cameras move, up to
// the next change SceneContentRevision reports. The camera's view is a rigid motion, so the
// lengths an object measures on its model-view matrix (a limit proxy's cut-off) are the
// eye-space lengths; no object's drawing depends on the camera (rci.Camera is nullptr).
void CollectSceneRenderList(TGLScene& AScene, TRenderList& AList);

// Collects one object tree on its own, as a child of a parent whose model-view matrix is
// AParentModelView: AObject's model-view matrix is its local matrix · AParentModelView.
void CollectObjectRenderList(TGLBaseSceneObject& AObject, const TMatrix& AParentModelView, TRenderList& AList);
