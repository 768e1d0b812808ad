/*
 * Tests how a TGLScene tells the handlers added through AddChangeHandler about edits: batching
 * between BeginUpdate and EndUpdate, one call per edit outside an update, which objects are heard,
 * and what happens when objects or the scene are freed. TChangeCounter counts calls and keeps the
 * last sender. Table-driven cases each make one kind of edit on a new scene that holds a camera
 * and a cube two levels down, and expect exactly one call.
 */
#include <gtest/gtest.h>

#include "scene/Camera.h"
#include "scene/Proxy.h"
#include "scene/Scene.h"
#include "scene/Shapes.h"
#include "scene_test_support.h"

namespace {

// Counts the scene's change calls.
struct TChangeCounter {
  int Calls = 0;
  TObject* LastSender = nullptr;
  void Changed(TObject* Sender) {
    ++Calls;
    LastSender = Sender;
  }
  // A new TNotifyEvent is built on each call; the removal test passes such a fresh one, so it
  // relies on removal matching an equal event.
  TNotifyEvent Handler() { return TNotifyEvent(this, &TChangeCounter::Changed); }
};

class SceneChanges : public ::testing::Test {
protected:
  void SetUp() override { Scene->AddChangeHandler(Counter.Handler()); }
  TOwnedPtr<TGLScene> Scene{new TGLScene(nullptr)};
  TChangeCounter Counter;
};

TEST_F(SceneChanges, ARebuildInsideBeginUpdateEndUpdateCallsTheHandlersOnce) {
  auto* camera = Scene->Cameras()->AddNewChild<TGLCamera>();
  // Adding the camera happens outside the update and may already have called the handler, so the
  // count is reset before the batch starts.
  Counter.Calls = 0;
  Scene->BeginUpdate();
  Scene->Objects()->DeleteChildren();
  Scene->Objects()->AddNewChild<TGLCube>()->SetPosition(2, 5, 1);
  auto* target = Scene->Objects()->AddNewChild<TGLDummyCube>();
  target->SetPosition(2, 0, 0);
  camera->SetTargetObject(target);
  camera->SetPosition(2, 6, 8);
  EXPECT_EQ(Counter.Calls, 0);
  Scene->EndUpdate();
  // All the edits in the batch, from deleting children through moving the camera, give one call at
  // EndUpdate, with the scene as sender.
  EXPECT_EQ(Counter.Calls, 1);
  EXPECT_EQ(Counter.LastSender, Scene.get());
}

TEST_F(SceneChanges, NestedUpdatesCallOnceAtTheOutermostEnd) {
  Scene->BeginUpdate();
  Scene->BeginUpdate();
  Scene->Objects()->AddNewChild<TGLCube>();
  Scene->EndUpdate();
  EXPECT_EQ(Counter.Calls, 0);
  // UpdateCount is the nesting depth: 2 after two BeginUpdate calls, 1 after the first EndUpdate.
  EXPECT_EQ(Scene->UpdateCount(), 1);
  Scene->EndUpdate();
  EXPECT_EQ(Counter.Calls, 1);
  // An EndUpdate too many does nothing.
  Scene->EndUpdate();
  EXPECT_EQ(Counter.Calls, 1);
  // The extra EndUpdate leaves the depth at 0 instead of going below it, and makes no call.
  EXPECT_EQ(Scene->UpdateCount(), 0);
}

// Changes made outside an update call the handlers each time.
struct TChangeCase {
  const char* Name;
  void (*Change)(TGLScene&, TGLBaseSceneObject& ADeep);
};

const TChangeCase ChangeCases[] = {
    {"PanningTheObjectRoot",
     [](TGLScene& AScene, TGLBaseSceneObject&) { AScene.Objects()->Translate(0.02f, 0.01f, 0); }},
    {"AddingAChild", [](TGLScene&, TGLBaseSceneObject& AObject) { AObject.AddNewChild<TGLCube>(); }},
    {"FreeingAnObject", [](TGLScene&, TGLBaseSceneObject& AObject) { AObject.Free(); }},
    {"DeletingChildren", [](TGLScene& AScene, TGLBaseSceneObject&) { AScene.Objects()->DeleteChildren(); }},
    {"MovingADeepObject", [](TGLScene&, TGLBaseSceneObject& AObject) { AObject.SetPosition(1, 1, 1); }},
    {"HidingAnObject", [](TGLScene&, TGLBaseSceneObject& AObject) { AObject.SetVisible(false); }},
    {"MovingTheCamera",
     [](TGLScene& AScene, TGLBaseSceneObject&) { AScene.Cameras()->Children(0)->Translate(0, 0, 1); }},
    {"ChangingAShape", [](TGLScene&, TGLBaseSceneObject& AObject) { static_cast<TGLCube&>(AObject).SetCubeWidth(3); }},
};

class SceneChangeCalls : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(SceneChangeCalls, OneCallPerChangeOutsideAnUpdate) {
  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  scene->Cameras()->AddNewChild<TGLCamera>();
  // The edited object sits under a dummy cube, so changes made below the top level still have to
  // reach the scene.
  TGLBaseSceneObject* deep = scene->Objects()->AddNewChild<TGLDummyCube>()->AddNewChild<TGLCube>();
  TChangeCounter counter;
  scene->AddChangeHandler(counter.Handler());
  GetParam().Change(*scene, *deep);
  // Exactly one call per edit, even when, as with DeleteChildren, the edit touches several
  // objects.
  EXPECT_EQ(counter.Calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneChangeCalls, ::testing::ValuesIn(ChangeCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SceneChanges, ObjectsOutsideTheSceneAndRemovedHandlersAreNotHeard) {
  TOwnedPtr<TGLDummyCube> buffer(new TGLDummyCube(nullptr));
  // Edits to a tree that is not in the scene must not reach the scene's handlers.
  buffer->AddNewChild<TGLCube>()->SetPosition(1, 0, 0);
  EXPECT_EQ(Counter.Calls, 0);
  Scene->RemoveChangeHandler(Counter.Handler());
  Scene->Objects()->AddNewChild<TGLCube>();
  EXPECT_EQ(Counter.Calls, 0);
}

TEST_F(SceneChanges, AShownBufferFreedOutsideTheSceneIsAChange) {
  auto* buffer = new TGLDummyCube(nullptr);
  buffer->AddNewChild<TGLCube>();
  Scene->Objects()->AddNewChild<TGLProxyObject>()->SetMasterObject(buffer);
  Counter.Calls = 0;
  // The buffer is outside the scene, but a proxy inside it shows the buffer, so freeing the buffer
  // is expected to count as one change.
  buffer->Free();
  EXPECT_EQ(Counter.Calls, 1);
}

TEST(SceneLifetime, FreeingTheSceneFreesBothTreesAndTheCameraForgetsNothingFreed) {
  TLoggedObject::Log().clear();
  auto* scene = new TGLScene(nullptr);
  auto* target = new TLoggedObject("Target");
  scene->Objects()->AddChild(target);
  auto* camera = scene->Cameras()->AddNewChild<TGLCamera>();
  camera->SetTargetObject(target);
  camera->AddChild(new TLoggedObject("CameraChild"));
  TChangeCounter counter;
  scene->AddChangeHandler(counter.Handler());
  scene->Free();
  // The objects tree is freed before the cameras tree, so the camera's target is gone before the
  // camera is, and freeing makes no handler call.
  EXPECT_EQ(TLoggedObject::Log(), (std::vector<std::string>{"Target", "CameraChild"}));
  EXPECT_EQ(counter.Calls, 0);
}

TEST(SceneLifetime, AnObjectMovedOutOfTheSceneNoLongerReports) {
  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  auto* cube = scene->Objects()->AddNewChild<TGLCube>();
  TOwnedPtr<TGLDummyCube> outside(new TGLDummyCube(nullptr));
  TChangeCounter counter;
  scene->AddChangeHandler(counter.Handler());
  outside->AddChild(cube);  // leaving the scene is a change
  EXPECT_EQ(counter.Calls, 1);
  // After the move, the cube no longer reports a scene, so its later SetPosition gives no further
  // call.
  EXPECT_EQ(cube->Scene(), nullptr);
  cube->SetPosition(1, 2, 3);
  EXPECT_EQ(counter.Calls, 1);
}

}  // namespace
