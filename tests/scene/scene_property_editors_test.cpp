/*
 * Tests the coordinates property editor installed by RegisterGLScenePropertyEditors: its
 * attributes, the "(x; y; z)" value text that can be read but not typed, the X, Y and Z
 * sub-properties that write single components, and editing several objects at once. TSpePlaced is
 * a component with one published coordinates property that counts the change notices it gets, and
 * TSpeRecorder logs what the editor hook reports. The fixture keeps a copy of the global editor
 * registry and puts it back in TearDown, so registration in one test does not carry over into the
 * next. PositionEditor makes a new editor for each query so that each one reads current values.
 */
#include "scene/ScenePropertyEditors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/PropEditRegistry.h"
#include "platform/PropertyEditorHook.h"
#include "platform/TypeInfo.h"
#include "scene/Coordinates.h"

namespace {

// A component with one coordinates property that counts the changes it hears of.
class TSpePlaced : public TComponent, public IGLCoordinatesUpdateAble {
  QM_CLASS(TSpePlaced, TComponent)
  explicit TSpePlaced(TComponent* AOwner)
      : TComponent(AOwner), FPosition(new TGLCoordinates3(this, TVector{1, 2, 3, 1}, csPoint)) {}
  // Changes is how the tests see whether a write actually reached the coordinates.
  void CoordinateChanged(TGLCoordinates3*) override { ++Changes; }
  TGLCoordinates3* Position() const { return FPosition.get(); }
  // The vector is copied into the owned object instead of swapping the pointer, so FPosition keeps
  // pointing at the same coordinates.
  void SetPosition(TGLCoordinates3* AValue) { FPosition->SetVector(AValue->AsVector()); }
  int Changes = 0;

protected:
  ~TSpePlaced() override = default;

private:
  TOwnedPtr<TGLCoordinates3> FPosition;
};

void TSpePlaced::DeclareProperties(TPropertyList& AList) {
  // The editor is found through this declared "Position" property, which is the name
  // PositionEditor passes.
  AList.Add("Position", &TSpePlaced::Position, &TSpePlaced::SetPosition);
}
QM_IMPLEMENT_COMPONENT(TSpePlaced)

// Records what the hook is told.
struct TSpeRecorder {
  // The sender's class name is logged so the tests can see that the hook is told of the
  // coordinates object, not of the component that owns it.
  void Modified(TObject* Sender) { Log.push_back(std::string("Modified(") + Sender->ClassName() + ")"); }
  void Refresh() { Log.push_back("RefreshPropertyValues"); }
  std::vector<std::string> Log;
};

class ScenePropertyEditorsTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGLScenePropertyEditors();
    Hook->AddHandlerModified({&Recorder, &TSpeRecorder::Modified});
    Hook->AddHandlerRefreshPropertyValues({&Recorder, &TSpeRecorder::Refresh});
  }
  void TearDown() override { PropertyEditorRegistry() = Saved; }

  std::unique_ptr<TPropertyEditor> PositionEditor(std::initializer_list<TPersistent*> AObjects) {
    return CreatePropertyEditor(TPersistentSelectionList(AObjects), "Position", Hook.get());
  }

  // Member initializers run before SetUp, so Saved holds the registry as it was before
  // RegisterGLScenePropertyEditors changed it.
  TPropertyEditorRegistry Saved = PropertyEditorRegistry();
  TOwnedPtr<TPropertyEditorHook> Hook{new TPropertyEditorHook(nullptr)};
  TOwnedPtr<TSpePlaced> A{new TSpePlaced(nullptr)};
  TOwnedPtr<TSpePlaced> B{new TSpePlaced(nullptr)};
  TSpeRecorder Recorder;
};

TEST_F(ScenePropertyEditorsTest, RegistrationChoosesTheCoordinatesEditorForEveryCoordinatesProperty) {
  auto e = PositionEditor({A.get()});
  ASSERT_TRUE(e);
  EXPECT_EQ(e->ClassName(), "TGLCoordinatesProperty");
  EXPECT_TRUE(e->HasAttribute(paSubProperties));
  EXPECT_TRUE(e->HasAttribute(paReadOnly));
  EXPECT_TRUE(e->HasAttribute(paMultiSelect));
}

TEST_F(ScenePropertyEditorsTest, ValueTextListsTheThreeComponents) {
  struct TCase {
    TVector Value;
    const char* Text;
  };
  // Components are joined by "; " in short float form, e.g. 0.5 stays "0.5" and 1e20 is written
  // "1e+20".
  const TCase cases[] = {
      {{1, 2, 3, 1}, "(1; 2; 3)"},
      {{0.5f, -0.25f, 0, 1}, "(0.5; -0.25; 0)"},
      {{1e20f, 0.1f, -7, 1}, "(1e+20; 0.1; -7)"},
  };
  for (const TCase& c : cases) {
    A->Position()->SetVector(c.Value);
    EXPECT_EQ(PositionEditor({A.get()})->GetValue(), c.Text);
  }
}

TEST_F(ScenePropertyEditorsTest, TheValueTextCannotBeTyped) {
  auto e = PositionEditor({A.get()});
  // Typing the whole text throws, and the checks after show that neither the value nor the change
  // count moved.
  EXPECT_THROW(e->SetValue("(4; 5; 6)"), Exception);
  EXPECT_EQ(e->GetValue(), "(1; 2; 3)");
  EXPECT_EQ(A->Changes, 0);
}

TEST_F(ScenePropertyEditorsTest, SubPropertiesXYZWriteThroughTheSettersAndReportTheChange) {
  auto subs = PositionEditor({A.get()})->SubProperties();
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(subs[0]->GetName(), "X");
  EXPECT_EQ(subs[1]->GetName(), "Y");
  EXPECT_EQ(subs[2]->GetName(), "Z");
  EXPECT_EQ(subs[1]->GetValue(), "2");

  subs[0]->SetValue("0.75");
  EXPECT_EQ(A->Position()->X(), 0.75f);
  // Writing one component leaves the others, and w, as they were.
  EXPECT_EQ(A->Position()->W(), 1.0f);
  EXPECT_EQ(A->Changes, 1);
  // One write gives exactly one Modified, with the coordinates as sender, followed by one refresh,
  // in that order.
  EXPECT_EQ(Recorder.Log, (std::vector<std::string>{"Modified(TGLCoordinates3)", "RefreshPropertyValues"}));
  EXPECT_EQ(PositionEditor({A.get()})->GetValue(), "(0.75; 2; 3)");
}

TEST_F(ScenePropertyEditorsTest, ARefusedComponentTextChangesNothing) {
  auto subs = PositionEditor({A.get()})->SubProperties();
  // Text that is not a number is refused before any write, so Z stays 3 and no one, neither the
  // component nor the hook, is told of a change.
  EXPECT_ANY_THROW(subs[2]->SetValue("abc"));
  EXPECT_EQ(A->Position()->Z(), 3.0f);
  EXPECT_EQ(A->Changes, 0);
  EXPECT_TRUE(Recorder.Log.empty());
}

TEST_F(ScenePropertyEditorsTest, SeveralObjectsShowACommonValueOnlyWhenTheyAgreeAndAreWrittenTogether) {
  EXPECT_EQ(PositionEditor({A.get(), B.get()})->GetValue(), "(1; 2; 3)");
  B->Position()->SetY(9);
  // Once B's Y differs, the shared value text is empty instead of showing either object's value.
  EXPECT_EQ(PositionEditor({A.get(), B.get()})->GetValue(), "");

  auto subs = PositionEditor({A.get(), B.get()})->SubProperties();
  ASSERT_EQ(subs.size(), 3u);
  // A sub-property of a multi-object editor writes every selected object, so the two agree again
  // on (1; 4; 3).
  subs[1]->SetValue("4");
  EXPECT_EQ(A->Position()->Y(), 4.0f);
  EXPECT_EQ(B->Position()->Y(), 4.0f);
  EXPECT_EQ(PositionEditor({A.get(), B.get()})->GetValue(), "(1; 4; 3)");
}

}  // namespace
