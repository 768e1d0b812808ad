#pragma once
// TGLScene: the component that holds a scene's two object trees, the objects it draws and its
// cameras, and tells its viewers when what it shows has changed.
//
// Change callbacks: every change to an object in either tree (children added or freed, a
// matrix, a setting) calls the scene's change handlers, newest first, with the scene as
// Sender, so that a viewer redraws. Between BeginUpdate and EndUpdate the calls wait: the
// handlers run once when the update count returns to 0, so a rebuild redraws once.
#include "platform/Methods.h"
#include "scene/SceneObjects.h"

class TGLScene;

// The root of one of a scene's trees: it draws its children, and its own matrix applies to all
// of them (panning the scene moves the object root). It belongs to its scene, which frees it.
class TGLSceneRootObject : public TGLImmaterialSceneObject {
  QM_CLASS(TGLSceneRootObject, TGLImmaterialSceneObject)

  explicit TGLSceneRootObject(TComponent* AOwner) : TGLImmaterialSceneObject(AOwner) {}

  TGLScene* OwningScene() const { return FScene; }

protected:
  ~TGLSceneRootObject() override = default;
  void BeforeDestruction() override;

private:
  friend class TGLScene;
  TGLScene* FScene = nullptr;
};

class TGLScene : public TComponent {
  QM_CLASS(TGLScene, TComponent)

  explicit TGLScene(TComponent* AOwner);

  // The root of the objects drawn.
  TGLSceneRootObject* Objects() const { return FObjects; }
  // The root of the cameras (not drawn).
  TGLSceneRootObject* Cameras() const { return FCameras; }

  void BeginUpdate();
  // Ends one BeginUpdate; when the count returns to 0 the change handlers are called once. An
  // EndUpdate without a BeginUpdate does nothing.
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  void AddChangeHandler(const TNotifyEvent& AHandler) { FChangeHandlers.Add(AHandler); }
  void RemoveChangeHandler(const TNotifyEvent& AHandler) { FChangeHandlers.Remove(AHandler); }
  // Reports a change: calls the change handlers now, or at the end of the update in progress.
  void NotifyChange();

protected:
  ~TGLScene() override;
  void BeforeDestruction() override;

private:
  friend class TGLSceneRootObject;
  void FreeRoots();

  TGLSceneRootObject* FObjects = nullptr;
  TGLSceneRootObject* FCameras = nullptr;
  int FUpdateCount = 0;
  TNotifyMethodList FChangeHandlers;
};
