// The property-bound controls, driven through real key presses and mouse clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <vector>

#include "support/message_box_answer.h"
#include "test_subject.h"
#include "widgets/ExceptionHandler.h"
#include "widgets/TICheckBox.h"
#include "widgets/TIComboBox.h"
#include "widgets/TIFloatSpinEdit.h"
#include "widgets/TITrackBar.h"

namespace {

// Exposes where the handle of a track bar lies, so a test can drag it.
class TDraggableTrackBar : public TTITrackBar {
public:
  using TTITrackBar::TTITrackBar;
  // Builds the slider's style options from the widget's current state and asks the active style
  // for the handle rectangle, so the point follows whatever value the track bar shows now.
  QPoint HandleCenter() {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this).center();
  }
  // Where the handle's centre stands for AValue.
  int XOfValue(int AValue) {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    // The handle centre can travel only the groove width minus the handle width.
    // sliderPositionFromValue maps AValue linearly onto 0..span, and half the handle is added to
    // reach its centre. For example, a groove at x 0 that is 300 wide with a 20-wide handle gives
    // a span of 280; value 10 of 0..20 maps to 140, plus 10 gives x 150.
    int span = groove.width() - handle.width();
    return groove.x() + QStyle::sliderPositionFromValue(minimum(), maximum(), AValue, span) + handle.width() / 2;
  }
};

class RttiControls : public ::testing::Test {
public:
  void SetUp() override {
    // Keeps the previous handler so TearDown can restore it; while the test runs, refused writes
    // land in Errors instead of going to the default handler.
    FPrevious = SetExceptionHandler(TExceptionHandler(this, &RttiControls::Capture));
    auto* layout = new QVBoxLayout(&Host);
    TrackBar = new TDraggableTrackBar(&Host);
    // A wide groove keeps the pixel positions that XOfValue returns for different values apart, so
    // drags and clicks hit distinct values.
    TrackBar->setMinimumWidth(300);
    CheckBox = new TTICheckBox("Enabled", &Host);
    ComboBox = new TTIComboBox(&Host);
    SpinEdit = new TTIFloatSpinEdit(&Host);
    // With the C locale, typed text such as "3.5" parses with a dot as the decimal separator on
    // any system.
    SpinEdit->setLocale(QLocale::c());
    SpinEdit->setSingleStep(1.0);
    // A step of 1.0 turns 3.5 into 4.5 on Key_Up. Because the range admits -2, it is the setter
    // that refuses a negative value, not the spin box.
    SpinEdit->setRange(-100.0, 100.0);
    for (QWidget* w : std::initializer_list<QWidget*>{TrackBar, CheckBox, ComboBox, SpinEdit}) layout->addWidget(w);
    Host.show();
    // Key and mouse events sent before the window is exposed may not reach the widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
  }
  // The controls are children of Host and are destroyed with the fixture; only the handler needs
  // restoring.
  void TearDown() override { SetExceptionHandler(FPrevious); }

  // Binds every control to the same subject. Tests that check unbound defaults do so before
  // calling this.
  void BindAll() {
    TrackBar->Link().SetObjectAndProperty(Subject.get(), "Level");
    CheckBox->Link().SetObjectAndProperty(Subject.get(), "Enabled");
    ComboBox->Link().SetObjectAndProperty(Subject.get(), "Mode");
    SpinEdit->Link().SetObjectAndProperty(Subject.get(), "Distance");
  }
  // Calling setters directly also bumps the counters, so tests zero them after setup to count only
  // writes made by the controls.
  void ResetCounts() {
    Subject->LevelWrites = Subject->EnabledWrites = Subject->ModeWrites = Subject->DistanceWrites = 0;
  }
  std::vector<std::string> ComboItems() {
    std::vector<std::string> items;
    for (int i = 0; i < ComboBox->count(); ++i) items.push_back(ComboBox->itemText(i).toStdString());
    return items;
  }
  // A point on the box itself (the widget may be wider than its box and caption).
  QPoint CheckBoxIndicator() { return QPoint(8, CheckBox->height() / 2); }
  // Focus plus selectAll makes the typed text replace the shown value instead of being inserted
  // into it.
  void TypeIntoSpinEdit(const QString& AText) {
    SpinEdit->setFocus();
    SpinEdit->selectAll();
    QTest::keyClicks(SpinEdit, AText);
  }

  // Members are destroyed in reverse order, so Host and its controls go before Subject.
  TOwnedPtr<TTestSubject> Subject{new TTestSubject(nullptr)};
  QWidget Host;
  TDraggableTrackBar* TrackBar = nullptr;
  TTICheckBox* CheckBox = nullptr;
  TTIComboBox* ComboBox = nullptr;
  TTIFloatSpinEdit* SpinEdit = nullptr;
  std::vector<std::string> Errors;

private:
  // Keeps only the what() text, in arrival order.
  void Capture(const std::exception& AError) { Errors.push_back(AError.what()); }

  TExceptionHandler FPrevious;
};

// Unbound, the track bar shows maximum 1 and ticks above. Binding takes 0..20 from the TLevelInt
// subrange and 20 from the subject's default, and loading must call no setter.
TEST_F(RttiControls, BindingLoadsEveryControlAndWritesNothing) {
  EXPECT_EQ(TrackBar->maximum(), 1);
  EXPECT_EQ(TrackBar->tickPosition(), QSlider::TicksAbove);
  EXPECT_EQ(ComboBox->count(), 0);
  BindAll();
  EXPECT_EQ(TrackBar->minimum(), 0);
  EXPECT_EQ(TrackBar->maximum(), 20);
  EXPECT_EQ(TrackBar->value(), 20);
  EXPECT_TRUE(CheckBox->isChecked());
  // The items are the enum's registered names in declaration order.
  EXPECT_EQ(ComboItems(), (std::vector<std::string>{"tmFirst", "tmSecond", "tmThird"}));
  EXPECT_EQ(ComboBox->currentText(), "tmFirst");
  EXPECT_DOUBLE_EQ(SpinEdit->value(), 1.0);
  EXPECT_EQ(Subject->Writes(), 0);
}

// The direct setter calls are counted, hence ResetCounts before reloading. processEvents then
// delivers queued signals, so a deferred write-back would also be counted.
TEST_F(RttiControls, ReloadShowsTheNewValueAndNeverWritesBack) {
  BindAll();
  Subject->SetLevel(7);
  Subject->SetEnabled(false);
  Subject->SetMode(tmThird);
  Subject->SetDistance(42.5f);
  ResetCounts();
  TrackBar->Link().LoadFromProperty();
  CheckBox->Link().LoadFromProperty();
  ComboBox->Link().LoadFromProperty();
  SpinEdit->Link().LoadFromProperty();
  EXPECT_EQ(TrackBar->value(), 7);
  EXPECT_FALSE(CheckBox->isChecked());
  EXPECT_EQ(ComboBox->currentText(), "tmThird");
  EXPECT_DOUBLE_EQ(SpinEdit->value(), 42.5);
  QApplication::processEvents();
  EXPECT_EQ(Subject->Writes(), 0);
}

struct TTrackBarKeyCase {
  Qt::Key Key;
  int Start;
  int Expected;
  int Writes;
};

TEST_F(RttiControls, TrackBarKeysWriteEachStep) {
  BindAll();
  // Home jumps to the minimum 0, and PageDown is expected to move a single step (12 to 11). Right
  // at 20 is already at the maximum, so the value stays and nothing is written.
  const TTrackBarKeyCase cases[] = {
      {Qt::Key_Left, 20, 19, 1},     {Qt::Key_Right, 5, 6, 1},   {Qt::Key_Home, 12, 0, 1},
      {Qt::Key_PageDown, 12, 11, 1}, {Qt::Key_Right, 20, 20, 0},  // already at the end: nothing to write
  };
  for (const auto& c : cases) {
    Subject->SetLevel(c.Start);
    TrackBar->Link().LoadFromProperty();
    // Reset after loading so that only the key press is counted.
    ResetCounts();
    QTest::keyClick(TrackBar, c.Key);
    EXPECT_EQ(Subject->Level(), c.Expected) << "key " << c.Key << " from " << c.Start;
    EXPECT_EQ(TrackBar->value(), c.Expected);
    EXPECT_EQ(Subject->LevelWrites, c.Writes) << "key " << c.Key << " from " << c.Start;
  }
}

TEST_F(RttiControls, TrackBarDragWritesOnlyWhenReleased) {
  BindAll();
  ResetCounts();
  const QPoint start = TrackBar->HandleCenter();
  const QPoint end(TrackBar->XOfValue(10), start.y());
  QTest::mousePress(TrackBar, Qt::LeftButton, {}, start);
  // A move to the midpoint changes the value mid-drag, showing that intermediate values write
  // nothing either.
  QTest::mouseMove(TrackBar, QPoint((start.x() + end.x()) / 2, start.y()));
  QTest::mouseMove(TrackBar, end);
  EXPECT_TRUE(TrackBar->isSliderDown());
  EXPECT_EQ(TrackBar->value(), 10);
  EXPECT_EQ(Subject->LevelWrites, 0);
  // Releasing the handle is the single point where the dragged value reaches the subject.
  QTest::mouseRelease(TrackBar, Qt::LeftButton, {}, end);
  EXPECT_EQ(Subject->LevelWrites, 1);
  EXPECT_EQ(Subject->Level(), 10);
}

TEST_F(RttiControls, TrackBarClickOnTheGrooveWritesOnce) {
  BindAll();
  ResetCounts();
  // The style decides whether a groove click jumps or pages. The test therefore only requires the
  // value to fall below 20, match the subject, and be written once.
  const QPoint left(TrackBar->XOfValue(2), TrackBar->HandleCenter().y());
  QTest::mouseClick(TrackBar, Qt::LeftButton, {}, left);
  EXPECT_LT(Subject->Level(), 20);
  EXPECT_EQ(Subject->Level(), TrackBar->value());
  EXPECT_EQ(Subject->LevelWrites, 1);
}

// setValue from code, outside a reload and without user input, must not reach the subject.
TEST_F(RttiControls, ProgrammaticValueOutsideAReloadWritesNothing) {
  BindAll();
  ResetCounts();
  TrackBar->setValue(3);
  SpinEdit->setValue(9.0);
  QApplication::processEvents();
  EXPECT_EQ(Subject->Writes(), 0);
}

TEST_F(RttiControls, CheckBoxWritesEachUserToggle) {
  BindAll();
  ResetCounts();
  // The click turns the default true to false, and Space turns it back; each toggle is a write.
  QTest::mouseClick(CheckBox, Qt::LeftButton, {}, CheckBoxIndicator());
  EXPECT_FALSE(Subject->Enabled());
  QTest::keyClick(CheckBox, Qt::Key_Space);
  EXPECT_TRUE(Subject->Enabled());
  EXPECT_EQ(Subject->EnabledWrites, 2);
}

TEST_F(RttiControls, ComboBoxWritesTheChosenValue) {
  BindAll();
  ResetCounts();
  // Down moves the selection from tmFirst to tmSecond.
  QTest::keyClick(ComboBox, Qt::Key_Down);
  EXPECT_EQ(Subject->Mode(), tmSecond);
  EXPECT_EQ(Subject->ModeWrites, 1);

  // Opening the popup and clicking row 2 of its view exercises the mouse path to tmThird.
  ComboBox->showPopup();
  auto* view = ComboBox->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
  // visualRect is in viewport coordinates, so the click goes to the viewport rather than the view.
  const QRect third = view->visualRect(view->model()->index(2, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(Subject->Mode(), tmThird);
  EXPECT_EQ(ComboBox->currentText(), "tmThird");
  EXPECT_EQ(Subject->ModeWrites, 2);
}

// Typing alone writes nothing, Return commits the text, Up steps by 1.0 from 3.5, and losing focus
// without an edit writes nothing.
TEST_F(RttiControls, SpinEditWritesWhenTypingEndsAndOnEachStep) {
  BindAll();
  ResetCounts();
  TypeIntoSpinEdit("3.5");
  EXPECT_EQ(Subject->DistanceWrites, 0);  // nothing while typing
  QTest::keyClick(SpinEdit, Qt::Key_Return);
  EXPECT_FLOAT_EQ(Subject->Distance(), 3.5f);
  EXPECT_EQ(Subject->DistanceWrites, 1);
  QTest::keyClick(SpinEdit, Qt::Key_Up);
  EXPECT_FLOAT_EQ(Subject->Distance(), 4.5f);
  EXPECT_EQ(Subject->DistanceWrites, 2);
  // Leaving the field without a change writes nothing.
  CheckBox->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Subject->DistanceWrites, 2);
}

// Act drives a control into a refused write, and Message is the only error expected. ShowsOldValue
// checks that both the control and the subject kept their prior value.
struct TRefusedCase {
  const char* Control;
  std::function<void(RttiControls&)> Act;
  std::string Message;
  std::function<bool(RttiControls&)> ShowsOldValue;
};

TEST_F(RttiControls, RefusedWriteShowsTheErrorAndTheUnchangedValue) {
  BindAll();
  const TRefusedCase cases[] = {
      {"track bar",
       [](RttiControls& ATest) {
         // Loading 14 first means Left asks for 13, which SetLevel refuses.
         ATest.Subject->SetLevel(14);
         ATest.TrackBar->Link().LoadFromProperty();
         QTest::keyClick(ATest.TrackBar, Qt::Key_Left);
       },
       "Level 13 is not allowed",
       [](RttiControls& ATest) { return ATest.TrackBar->value() == 14 && ATest.Subject->Level() == 14; }},
      {"spin edit",
       [](RttiControls& ATest) {
         // The distance is still the default 1.0 here, because the earlier case touched only
         // Level.
         ATest.TypeIntoSpinEdit("-2");
         QTest::keyClick(ATest.SpinEdit, Qt::Key_Return);
       },
       "Distance must not be negative",
       [](RttiControls& ATest) { return ATest.SpinEdit->value() == 1.0 && ATest.Subject->Distance() == 1.0f; }},
      {"combo box",
       [](RttiControls& ATest) {
         // With RefuseThird set, Down from tmSecond asks for tmThird.
         ATest.Subject->RefuseThird = true;
         ATest.Subject->SetMode(tmSecond);
         ATest.ComboBox->Link().LoadFromProperty();
         QTest::keyClick(ATest.ComboBox, Qt::Key_Down);
       },
       "tmThird is refused",
       [](RttiControls& ATest) {
         return ATest.ComboBox->currentText() == "tmSecond" && ATest.Subject->Mode() == tmSecond;
       }},
  };
  for (const auto& c : cases) {
    // The cases share one fixture, and their state carries over; only the error list is cleared
    // between them.
    Errors.clear();
    c.Act(*this);
    EXPECT_EQ(Errors, std::vector<std::string>{c.Message}) << c.Control;
    EXPECT_TRUE(c.ShowsOldValue(*this)) << c.Control;
  }
}

TEST_F(RttiControls, DefaultHandlerShowsOneMessageBoxAndTheControlGoesOn) {
  BindAll();
  // An empty handler selects the default behaviour, which shows a message box; TearDown restores
  // FPrevious afterwards.
  SetExceptionHandler({});
  TMessageBoxAnswer answer;
  TypeIntoSpinEdit("-2");
  QTest::keyClick(SpinEdit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(answer.Texts(), std::vector<std::string>{"Distance must not be negative"});
  EXPECT_DOUBLE_EQ(SpinEdit->value(), 1.0);
  // A later valid value must still go through after the refusal.
  TypeIntoSpinEdit("7");
  QTest::keyClick(SpinEdit, Qt::Key_Return);
  EXPECT_FLOAT_EQ(Subject->Distance(), 7.0f);
}

TEST_F(RttiControls, UnknownPropertyIsRefusedAndLeavesTheLinkUnbound) {
  // An unknown name throws and leaves the control as it was, so the maximum stays at its unbound
  // 1.
  EXPECT_THROW(TrackBar->Link().SetObjectAndProperty(Subject.get(), "NoSuchProperty"), EPropertyError);
  EXPECT_FALSE(TrackBar->Link().IsBound());
  EXPECT_EQ(TrackBar->maximum(), 1);
}

TEST_F(RttiControls, FreedObjectIsDroppedAndNeverTouched) {
  BindAll();
  // Freeing the subject must unbind every link. Later user input on each control may neither reach
  // the freed object nor report an error.
  Subject.reset();
  EXPECT_FALSE(TrackBar->Link().IsBound());
  EXPECT_EQ(TrackBar->Link().TIObject(), nullptr);
  QTest::keyClick(TrackBar, Qt::Key_Left);
  QTest::mouseClick(CheckBox, Qt::LeftButton, {}, CheckBoxIndicator());
  QTest::keyClick(ComboBox, Qt::Key_Down);
  TypeIntoSpinEdit("5");
  QTest::keyClick(SpinEdit, Qt::Key_Return);
  EXPECT_TRUE(Errors.empty());
}

// A handler that fails itself.
struct TThrowingHandler {
  // Throws on every call, including while handling another error.
  void Handle(const std::exception&) { throw std::runtime_error("again"); }
};

TEST(ExceptionHandler, HandlerThatThrowsDoesNotEscape) {
  TThrowingHandler handler;
  TExceptionHandler previous = SetExceptionHandler(TExceptionHandler(&handler, &TThrowingHandler::Handle));
  // HandleException must swallow the handler's own exception. CallGuarded returns false when the
  // callable throws and true when it returns normally.
  EXPECT_NO_THROW(HandleException(std::runtime_error("first")));
  EXPECT_FALSE(CallGuarded([] { throw Exception("refused"); }));
  EXPECT_TRUE(CallGuarded([] {}));
  // EXPECT failures don't abort, so the previous handler is restored in every run.
  SetExceptionHandler(previous);
}

}  // namespace
