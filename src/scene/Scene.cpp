#include "scene/Scene.h"

#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TGLSceneRootObject)
QM_IMPLEMENT_COMPONENT(TGLScene)

void TGLSceneRootObject::DeclareProperties(TPropertyList&) {}
void TGLScene::DeclareProperties(TPropertyList&) {}

void TGLSceneRootObject::BeforeDestruction() {
  // Freed on its own: the scene forgets it, and nothing below reports to the scene any more.
  if (FScene) {
    if (FScene->FObjects == this) FScene->FObjects = nullptr;
    if (FScene->FCameras == this) FScene->FCameras = nullptr;
    FScene = nullptr;
  }
  Inherited::BeforeDestruction();
}

TGLScene::TGLScene(TComponent* AOwner) : TComponent(AOwner) {
  FObjects = new TGLSceneRootObject(nullptr);
  FObjects->FScene = this;
  FCameras = new TGLSceneRootObject(nullptr);
  FCameras->FScene = this;
}

TGLScene::~TGLScene() { FreeRoots(); }

void TGLScene::BeforeDestruction() {
  // The objects go first, so that cameras still see their targets freed.
  FreeRoots();
  Inherited::BeforeDestruction();
}

void TGLScene::FreeRoots() {
  FChangeHandlers = TNotifyMethodList();
  for (TGLSceneRootObject** root : {&FObjects, &FCameras}) {
    TGLSceneRootObject* r = *root;
    *root = nullptr;
    if (r) {
      r->FScene = nullptr;
      r->Free();
    }
  }
}

void TGLScene::BeginUpdate() { ++FUpdateCount; }

void TGLScene::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) FChangeHandlers.CallAll(this);
}

void TGLScene::NotifyChange() {
  if (FUpdateCount == 0) FChangeHandlers.CallAll(this);
}
