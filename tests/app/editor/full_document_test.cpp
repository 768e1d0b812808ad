// A document loaded at the reader's bound on objects: Add Instance in the object editor of the
// main window refuses the object that would pass the bound, with a message that names the bound
// (its box gives the editor back its activation), and Save keeps working; one object below the
// bound, one more is added and saved.
#include <QAction>
#include <QTest>

#include "app/MainForm.h"
#include "document/DefaultDocument.h"
#include "document/DocumentFile.h"
#include "engine/Selectors.h"
#include "main_editor_fixture.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/DataModule.h"
#include "platform/Streaming.h"
#include "platform/StreamingParser.h"

namespace {

using Lines = std::vector<std::string>;

class FullDocumentTest : public MainEditorTest {
protected:
  // Each test starts the main window itself, on the document it writes first.
  void SetUp() override {}

  // The default document filled up with selectors to AObjects document objects (the root not
  // counted), written as the document file; then the main window started on it.
  void StartOn(size_t AObjects) {
    FDir = std::make_unique<TTempDirectory>();
    FErrors = std::make_unique<TErrorCapture>();
    {
      TOwnedPtr<TDataModule> document(BuildDefaultDocument());
      while (static_cast<size_t>(document->ComponentCount()) < AObjects) new TIIDUniformSelector(document.get());
      SaveDocument(DocumentFileNameDefault, document.get());
    }
    Form = new TMainForm(nullptr);
    Editor = Form->ObjectEditor();
    D.Editor = Editor;
    ASSERT_EQ(static_cast<size_t>(Form->DocumentRoot()->ComponentCount()), AObjects);
    Form->Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Window()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Editor));
  }

  // Save, then the document file read back: how many objects it holds (the root not counted).
  size_t SaveAndCount() {
    Form->SaveAction()->trigger();
    TOwnedPtr<TComponent> loaded(LoadDocument(DocumentFileNameDefault));
    return static_cast<size_t>(loaded->ComponentCount());
  }

  const std::string FRefusal = "Cannot add an instance: a document holds at most 200000 objects, its root included";
};

TEST_F(FullDocumentTest, AtTheBoundAddInstanceIsRefusedAndTheSessionStillSaves) {
  ASSERT_EQ(TextLimits().Objects, 200000u);
  ASSERT_NO_FATAL_FAILURE(StartOn(199999));  // with the root: 200000 objects
  ASSERT_TRUE(D.AddInstance("TIFS"));
  EXPECT_EQ(FErrors->Errors, Lines{FRefusal});
  EXPECT_EQ(Form->DocumentRoot()->ComponentCount(), 199999);
  EXPECT_EQ(D.Captions(), (Lines{"SierpinskiContractToHalf", "SierpinskiContractToThird"}));
  EXPECT_EQ(SaveAndCount(), 199999u);
  EXPECT_EQ(FErrors->Errors, Lines{FRefusal});
}

TEST_F(FullDocumentTest, AtTheBoundTheRefusalsBoxGivesTheEditorBackItsActivation) {
  ASSERT_NO_FATAL_FAILURE(StartOn(199999));
  FErrors.reset();  // the program's own message box
  ASSERT_TRUE(Activate(Editor));
  EXPECT_EQ(AnswerBoxes([&] { EXPECT_TRUE(D.AddInstance("TIFS")); }), Lines{FRefusal});
  EXPECT_TRUE(ActiveAgain(Editor));
  EXPECT_EQ(Form->DocumentRoot()->ComponentCount(), 199999);
}

TEST_F(FullDocumentTest, OneBelowTheBoundOneMoreObjectIsAddedAndSaved) {
  ASSERT_NO_FATAL_FAILURE(StartOn(199998));
  ASSERT_TRUE(D.AddInstance("TIFS"));
  EXPECT_TRUE(FErrors->Errors.empty());
  EXPECT_EQ(D.SelectedCaption(), "IFS1");
  EXPECT_EQ(SaveAndCount(), 199999u);
  ASSERT_TRUE(D.AddInstance("TIFS"));
  EXPECT_EQ(FErrors->Errors, Lines{FRefusal});
  EXPECT_EQ(SaveAndCount(), 199999u);
}

}  // namespace
