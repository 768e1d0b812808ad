#pragma once
// The scene traversal: walks a scene's object tree, as seen by a camera or in world space, and
// collects every shape it reaches, with its placement and colour, into a render list: all of
// them at once, or a batch of bounded length at a time (TSceneRenderWalk).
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
#include <cstddef>
#include <memory>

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

// TSceneRenderWalk: what CollectSceneRenderList collects, taken a batch at a time, so that a
// frame of any size is drawn from lists of a bounded length.
//
// Start compiles the scene's objects; each CollectNext clears the list and collects the next
// records in drawing order until the list holds at least ABudget records or the walk is over.
// A walk stops only between two steps of its program, so a batch may exceed ABudget by what one
// step draws (a node of shapes only, the segments of lines, an object drawn through its
// DoRender: they grow with the objects, not with what proxies draw). The batches together hold
// exactly the records one CollectSceneRenderList collects, each kind in the same order; an
// object tree the walk cannot compile is drawn through DoRender in one batch. Every batch
// carries the frame's light: the first visible light of the whole walk.
//
// Between two calls the walk keeps pointers into the objects: once SceneContentRevision has
// moved, Start it again (or Stop it) instead of going on.
class TSceneRenderWalk {
public:
  TSceneRenderWalk();
  ~TSceneRenderWalk();
  TSceneRenderWalk(const TSceneRenderWalk&) = delete;
  TSceneRenderWalk& operator=(const TSceneRenderWalk&) = delete;

  // Starts a walk of AScene's objects in world space; a walk in progress is dropped.
  void Start(TGLScene& AScene);
  // Collects the next batch into AList; true when the walk is over with it (a list cleared
  // and left empty when no walk is in progress).
  bool CollectNext(TRenderList& AList, size_t ABudget);
  // Collects on into AList, after the records it holds (the last batch of this walk), until it
  // holds about ABudget records in all or the walk is over (true); AList keeps its light.
  bool CollectMore(TRenderList& AList, size_t ABudget);
  bool InProgress() const;
  // Drops the walk in progress without looking at the objects.
  void Stop();

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
