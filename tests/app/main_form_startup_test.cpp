// Start-up, controls at start, the quit question and the exit save of the main window.
#include <sys/stat.h>
#include <unistd.h>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeWidget>
#include <cmath>

#include "app/AboutForm.h"
#include "document/DocumentFile.h"
#include "engine/VVariableFractal.h"
#include "main_form_fixture.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/ClassRegistry.h"
#include "platform/PropEditRegistry.h"
#include "scene/Scene.h"
#include "support/file_size_limit.h"
#include "widgets/CompactComboStyle.h"
#include "widgets/TICheckBox.h"
#include "widgets/TIComboBox.h"
#include "widgets/TIFloatSpinEdit.h"
#include "widgets/TITrackBar.h"

namespace {

// Name and second-column text of each row, in view order.
std::vector<std::pair<std::string, std::string>> ListRows(QTreeWidget* AList) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < AList->topLevelItemCount(); ++i)
    rows.emplace_back(AList->topLevelItem(i)->text(0).toStdString(), AList->topLevelItem(i)->text(1).toStdString());
  return rows;
}

}  // namespace

// With no file in the directory, the default document appears with its two fractals. The first is
// current but not initialised, and the scene is empty.
TEST_F(MainFormTest, FirstRunWithoutFileShowsTheDefaultDocument) {
  TMainForm* form = Start();
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ListRows(form->VVFListView()), (Rows{{"MixedSierpinski", "2"}, {"Sierpinski", "1"}}));
  ASSERT_NE(form->CurrentFractal(), nullptr);
  EXPECT_EQ(form->CurrentFractal()->Name(), "MixedSierpinski");
  EXPECT_FALSE(form->CurrentFractal()->Initialized());
  EXPECT_EQ(form->GLScene()->Objects()->Count(), 0);  // only the camera, in its own tree
  EXPECT_TRUE(form->OpenFileName().empty());
  EXPECT_EQ(form->Window()->windowTitle(), "Quillmere");
  EXPECT_TRUE(form->VVFListView()->selectedItems().isEmpty());
  EXPECT_TRUE(form->ObjectEditor()->isVisible());
  EXPECT_FALSE(form->AboutForm()->isVisible());
}

TEST_F(MainFormTest, ControlsShowTheFixedStartValues) {
  TMainForm* form = Start();
  EXPECT_EQ(form->LambdaTrackBar()->minimum(), 0);
  EXPECT_EQ(form->LambdaTrackBar()->maximum(), 20);
  // The track bar runs 0..20 in twentieths of lambda, so 20 is lambda 1.
  EXPECT_EQ(form->LambdaTrackBar()->value(), 20);
  EXPECT_TRUE(form->AnimateCheckBox()->isChecked());
  EXPECT_DOUBLE_EQ(form->BufDistTIFloatSpinEdit()->value(), 1.0);
  EXPECT_DOUBLE_EQ(form->StickyDistTIFloatSpinEdit()->value(), 1.0);
  EXPECT_EQ(form->StickyModeTIComboBox()->currentText(), "smNone");
  EXPECT_EQ(form->AniModeTIComboBox()->currentText(), "amLast");
  QStringList modes;
  for (int i = 0; i < form->AniModeTIComboBox()->count(); ++i) modes << form->AniModeTIComboBox()->itemText(i);
  EXPECT_EQ(modes, (QStringList{"amLast", "amFirst", "amAll"}));
}

// Freeing the first window and starting a second leaves the property-editor count and the
// registered classes equal to what the first left.
TEST_F(MainFormTest, ASecondMainWindowLeavesTheRegistriesAsTheFirstDid) {
  Start();
  const int editors = PropertyEditorRegistry().Count();
  const std::vector<TClass> classes = RegisteredClasses();
  FForm->Free();
  FForm = nullptr;
  Start();
  EXPECT_EQ(PropertyEditorRegistry().Count(), editors);
  EXPECT_EQ(RegisteredClasses(), classes);
}

// The file lists Zeta before Alpha. Zeta becomes current because it comes first in the file, while
// the sorted list shows Alpha on top.
TEST_F(MainFormTest, CurrentFractalIsTheFirstInFileOrder) {
  WriteFile("vvariablefractal.vvf",
            "object TDataModule\r\n"
            "  object Zeta: TVVariableFractal\r\n    IFSs = <>\r\n  end\r\n"
            "  object Alpha: TVVariableFractal\r\n    IFSs = <>\r\n  end\r\n"
            "end\r\n");
  TMainForm* form = Start();
  ASSERT_NE(form->CurrentFractal(), nullptr);
  EXPECT_EQ(form->CurrentFractal()->Name(), "Zeta");
  EXPECT_EQ(form->VVFListView()->topLevelItem(0)->text(0), "Alpha");
  EXPECT_EQ(form->OpenFileName(), "vvariablefractal.vvf");
}

// A load failure is shown once in a message box answered Ok, naming the file and the unknown
// class. The default document takes its place, with no open file name.
TEST_F(MainFormTest, UnreadableFileIsReportedAndReplacedByTheDefaultDocument) {
  WriteFile("vvariablefractal.vvf", "object TDataModule\r\n  object X: TNoSuchClass\r\n  end\r\nend\r\n");
  {
    TMessageBoxAnswer ok(QMessageBox::Ok);
    Start();
    EXPECT_EQ(ok.Count(), 1);
    EXPECT_TRUE(ok.LastText().startsWith("Error loading file vvariablefractal.vvf: ")) << ok.LastText().toStdString();
    EXPECT_TRUE(ok.LastText().contains("TNoSuchClass"));
  }
  EXPECT_TRUE(FForm->OpenFileName().empty());
  EXPECT_EQ(FForm->VVFListView()->topLevelItemCount(), 2);
  // Read before Free, since the exit save replaces this file and moves the old one to the first
  // backup.
  const std::string unreadable = ReadFile("vvariablefractal.vvf");
  FForm->Free();
  FForm = nullptr;
  // The exit save writes the default document; the unreadable file becomes the first backup.
  EXPECT_EQ(ReadFile("vvariablefractal.vvf.bak.1"), unreadable);
  EXPECT_NE(ReadFile("vvariablefractal.vvf").find("MixedSierpinski"), std::string::npos);
}

// A coordinates block whose size does not fit the property fails the whole load. The message names
// the property path, and nothing from the file, P included, is kept.
TEST_F(MainFormTest, ACoordinatesBlockOfTheWrongSizeIsReportedAndReplacedByTheDefaultDocument) {
  WriteFile("vvariablefractal.vvf",
            "object TDataModule\r\n  object P: TPointContraction\r\n    Point.Coordinates = {\r\n"
            "      0000803F00000040\r\n    }\r\n  end\r\nend\r\n");
  {
    TMessageBoxAnswer ok(QMessageBox::Ok);
    Start();
    EXPECT_EQ(ok.Texts(), (std::vector<std::string>{"Error loading file vvariablefractal.vvf: Error reading "
                                                    "P.Point.Coordinates: Invalid value for property"}));
  }
  EXPECT_TRUE(FForm->OpenFileName().empty());
  EXPECT_EQ(FForm->DocumentRoot()->FindComponent("P"), nullptr);
  EXPECT_EQ(ListRows(FForm->VVFListView()),
            (std::vector<std::pair<std::string, std::string>>{{"MixedSierpinski", "2"}, {"Sierpinski", "1"}}));
}

// No keeps the window open and writes nothing. Yes through the Exit action ends the event loop,
// and the document is written once on Free.
TEST_F(MainFormTest, QuitQuestionNoKeepsRunningYesEndsTheLoopAndSavesOnce) {
  TMainForm* form = Start();
  form->Window()->show();
  {
    TMessageBoxAnswer no(QMessageBox::No);
    EXPECT_FALSE(form->Window()->close());  // the close box asks
    EXPECT_EQ(no.Count(), 1);
    EXPECT_EQ(no.LastText(), "Quit application?");
  }
  EXPECT_TRUE(form->Window()->isVisible());
  EXPECT_FALSE(FileExists("vvariablefractal.vvf"));

  bool quit = false;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quit = true; });
  {
    TMessageBoxAnswer yes(QMessageBox::Yes);
    // Triggered from inside the loop so the question and the quit happen while exec runs. The 3 s
    // timer ends the loop with 1 only if nothing else ends it first.
    QTimer::singleShot(0, [&] { form->ExitAction()->trigger(); });
    QTimer::singleShot(3000, [] { QCoreApplication::exit(1); });
    // 0 rather than the timer's 1 shows the loop ended by quitting.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(yes.Count(), 1);  // asked once
  }
  EXPECT_TRUE(quit);
  form->Free();
  FForm = nullptr;
  EXPECT_TRUE(FileExists("vvariablefractal.vvf"));
  // One save on Free: a second save would have moved the first file to a backup.
  EXPECT_FALSE(FileExists("vvariablefractal.vvf.bak.1"));  // saved once
}

// An explicit save first gives a known file. The exit save during Free then fails under the
// 16-byte limit, is reported once through the handler, and leaves that file as it was with no
// backup.
TEST_F(MainFormTest, FailedExitSaveIsShownAndLeavesThePreviousDocument) {
  TMainForm* form = Start();
  form->SaveActionExecute(form);
  const std::string saved = ReadFile("vvariablefractal.vvf");
  // A file size limit makes the next save fail (permission bits do not stop root).
  {
    TFileSizeLimit limit(16);
    form->Free();
    FForm = nullptr;
  }
  ASSERT_EQ(FErrors.size(), 1u);
  EXPECT_EQ(ReadFile("vvariablefractal.vvf"), saved);
  EXPECT_FALSE(FileExists("vvariablefractal.vvf.bak.1"));
}

// A folder in the document's place: neither Save nor the exit save can give the document its
// name, and both say so, naming the temporary file that keeps it. A later session's save, once
// the folder is gone, takes the name and keeps those files.
TEST_F(MainFormTest, ASaveThatCannotGiveTheDocumentItsNameIsReportedAndItsTemporaryFileKept) {
  TMainForm* form = Start();
  ASSERT_EQ(mkdir("vvariablefractal.vvf", 0777), 0);
  // Builds the expected message for a given temporary file name.
  const auto failure = [](const char* ATemporaryFile) {
    return std::string(
               "Cannot save \"vvariablefractal.vvf\": the file could not be replaced (Is a directory); the "
               "document is in \"") +
           ATemporaryFile + "\"";
  };
  form->SaveAction()->trigger();
  // The failed save leaves the document in the first temporary file, numbered 00000.
  ASSERT_EQ(FErrors, (std::vector<std::string>{failure("./vvf00000.tmp")}));
  const std::string saved = ReadFile("vvf00000.tmp");
  EXPECT_NE(saved.find("  object MixedSierpinski: TVVariableFractal\r\n"), std::string::npos);
  EXPECT_TRUE(saved.ends_with("end\r\n"));

  form->Free();
  FForm = nullptr;
  // The exit save fails the same way and uses the next number, 00001, leaving the first file in
  // place.
  ASSERT_EQ(FErrors, (std::vector<std::string>{failure("./vvf00000.tmp"), failure("./vvf00001.tmp")}));
  EXPECT_EQ(ReadFile("vvf00001.tmp"), saved);

  ASSERT_EQ(rmdir("vvariablefractal.vvf"), 0);
  // With the folder gone, a new session's save succeeds with no new error, and both temporary
  // files stay.
  Start()->SaveAction()->trigger();
  EXPECT_EQ(FErrors.size(), 2u);
  EXPECT_EQ(ReadFile("vvariablefractal.vvf"), saved);
  EXPECT_EQ(ReadFile("vvf00000.tmp"), saved);
  EXPECT_EQ(ReadFile("vvf00001.tmp"), saved);
}

// The test runs two rounds. Each time the About window must be the active modal widget when the
// timer fires, is hidden by Ok, and stays the same instance for the next round.
TEST_F(MainFormTest, AboutWindowIsShownModallyAndKept) {
  TMainForm* form = Start();
  TAboutForm* about = form->AboutForm();
  for (int round = 0; round < 2; ++round) {
    bool wasModal = false;
    // The timer fires inside the modal loop started by trigger, which returns only after Ok is
    // clicked.
    QTimer::singleShot(50, [&] {
      wasModal = QApplication::activeModalWidget() == about;
      about->OkButton()->click();
    });
    form->AboutMenuItem()->trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(form->AboutForm(), about);
  }
  EXPECT_EQ(about->windowTitle(), "About");
  EXPECT_EQ(about->AboutMemo()->toPlainText().split('\n').size(), 11);
  EXPECT_TRUE(about->AboutMemo()->isReadOnly());
}

// At its stored 345 × 205 size, the About text needs no vertical scrolling and none of its eleven
// lines wraps.
TEST_F(MainFormTest, AboutTextFitsItsStoredSizeLineByLine) {
  TMainForm* form = Start();
  TAboutForm* about = form->AboutForm();
  bool shown = false;
  QTimer::singleShot(50, [&] {
    QPlainTextEdit* memo = about->AboutMemo();
    shown = memo->isVisible();
    EXPECT_EQ(about->size(), QSize(345, 205));
    EXPECT_FALSE(memo->verticalScrollBar()->isVisible());
    EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);
    // Eleven lines, none of them wrapped.
    const QTextDocument* text = memo->document();
    EXPECT_EQ(text->blockCount(), 11);
    for (QTextBlock b = text->begin(); b.isValid(); b = b.next())
      EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
    about->OkButton()->click();
  });
  form->AboutMenuItem()->trigger();
  EXPECT_TRUE(shown);
}

// Each entry's text width must fit the width ComboTextWidth gives for its box, at the boxes' fixed
// sizes of 73 × 21 and 80 × 21.
TEST_F(MainFormTest, TheStickyAndAnimationControlsShowTheirTextsWhole) {
  TMainForm* form = Start();
  form->Window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Window()));
  for (TTIComboBox* combo : {form->StickyModeTIComboBox(), form->AniModeTIComboBox()}) {
    ASSERT_GT(combo->count(), 0);
    for (int i = 0; i < combo->count(); ++i)
      EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), ComboTextWidth(combo))
          << combo->itemText(i).toStdString();
  }
  EXPECT_EQ(form->StickyModeTIComboBox()->geometry().size(), QSize(73, 21));
  EXPECT_EQ(form->AniModeTIComboBox()->geometry().size(), QSize(80, 21));
  // "Mode" ends before its combo box begins, with a gap.
  QLabel* mode = form->StickyModeLabel();
  // The label's text ends at its x plus the text's advance, and 2 px must remain before the box.
  const int modeRight = mode->x() + mode->fontMetrics().horizontalAdvance(mode->text());
  EXPECT_LE(modeRight + 2, form->StickyModeTIComboBox()->x());
}

// The first save writes the file without a backup. The second copies the unchanged file to .bak.1,
// so the two match. Saving does not set an open file name.
TEST_F(MainFormTest, SaveWritesTheDocumentAndBackups) {
  TMainForm* form = Start();
  form->SaveAction()->trigger();
  EXPECT_TRUE(FileExists("vvariablefractal.vvf"));
  EXPECT_FALSE(FileExists("vvariablefractal.vvf.bak.1"));
  form->SaveAction()->trigger();
  EXPECT_EQ(ReadFile("vvariablefractal.vvf.bak.1"), ReadFile("vvariablefractal.vvf"));
  EXPECT_TRUE(form->OpenFileName().empty());
}
