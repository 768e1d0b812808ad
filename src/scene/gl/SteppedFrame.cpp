#include "scene/gl/SteppedFrame.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <algorithm>
#include <chrono>
#include <iterator>

void ClearFramebuffer(const QColor& AColor) {
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  gl->glClearColor(AColor.redF(), AColor.greenF(), AColor.blueF(), 1);
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TSteppedFrame::TSteppedFrame(QOpenGLWidget& AWidget, TRenderList& AList, TGLRenderer& ARenderer, size_t ABatchBudget,
                             size_t AStepRoom, int ASamples, std::unique_ptr<QOpenGLFramebufferObject> ASpareTarget,
                             int64_t AStartedAt)
    : FWidget(AWidget),
      FList(AList),
      FRenderer(ARenderer),
      FBatchBudget(std::max<size_t>(ABatchBudget, 1)),
      FStepRoom(std::max<size_t>(AStepRoom, 1)),
      FSamples(std::max(ASamples, 0)),
      FStartedAt(AStartedAt),
      FTarget(std::move(ASpareTarget)) {}

TSteppedFrame::~TSteppedFrame() = default;

std::unique_ptr<QOpenGLFramebufferObject> TSteppedFrame::TakeTarget() { return std::move(FTarget); }

size_t TSteppedFrame::StepBudget(size_t ABatchBudget) { return std::max<size_t>(ABatchBudget / StepShare, 1); }

size_t TSteppedFrame::FirstStepRoom(size_t ABatchBudget) {
  return std::max<size_t>(StepBudget(ABatchBudget) / FirstStepShare, 1);
}

size_t TSteppedFrame::NextStepRoom(size_t ARoom, size_t ARecords, double AMilliseconds, size_t AStepBudget) {
  if (2 * ARecords < ARoom) return ARoom;  // the tail of a batch: its time says little
  if (AMilliseconds > StepMilliseconds)
    return std::clamp(size_t(double(ARecords) * StepMilliseconds / AMilliseconds), size_t{1}, ARoom);
  if (2 * AMilliseconds >= StepMilliseconds) return ARoom;
  return std::min(ARoom + std::min(ARoom, std::max<size_t>(AStepBudget / RoomGrowthShare, 1)), AStepBudget);
}

std::optional<int> TSteppedFrame::Start(TGLScene& AScene, size_t AListHeld, const TFrameView& AView) {
  FView = AView;
  FWalk.Start(AScene);
  // The list's room is taken once, so that growing it copies nothing. A batch holds the budget
  // and what the walk's last step draws past it (a step's budget is room enough for that), of
  // any kinds: a frame may be all of one kind, and each kind's vector has storage of its own, so
  // each reserves all of it. Room that is not written is address space only, not memory.
  for (TShapeInstances& v : FList.Instances) v.reserve(FBatchBudget + StepBudget(FBatchBudget));
  // What the list has held before is walked at once; into memory it has not held, the walk goes
  // on a step's budget at a time (fsWalking).
  const size_t reach = std::clamp(AListHeld, StepBudget(FBatchBudget), FBatchBudget);
  return AfterFirstBatchWalk(FWalk.CollectNext(FList, reach), AView, true);
}

std::optional<int> TSteppedFrame::Advance(const TFrameView& AView) {
  switch (FState) {
    case TFrameState::fsWalking:
      return WalkOn(AView);
    case TFrameState::fsDrawing:
      return DrawStep();
    case TFrameState::fsWhole:
    case TFrameState::fsComplete:
      break;
  }
  return std::nullopt;
}

std::optional<int> TSteppedFrame::AfterFirstBatchWalk(bool AEnded, const TFrameView& AView, bool AInPaint) {
  if (AEnded) {
    FState = TFrameState::fsWhole;
    return std::nullopt;
  }
  if (FList.InstanceCount() < FBatchBudget) return 0;
  if (!AInPaint) FWidget.makeCurrent();
  StartDrawing(AView);
  if (!AInPaint) FWidget.doneCurrent();
  return 0;
}

// Walking needs no context.
std::optional<int> TSteppedFrame::WalkOn(const TFrameView& AView) {
  const size_t reach = std::min(FList.InstanceCount() + StepBudget(FBatchBudget), FBatchBudget);
  return AfterFirstBatchWalk(FWalk.CollectMore(FList, reach), AView, false);
}

// The target has the samples of the widget's framebuffer, so that the frame's samples are the
// ones a paint would draw, and the complete image is copied to the widget sample for sample.
void TSteppedFrame::StartDrawing(const TFrameView& AView) {
  FView = AView;
  if (!FTarget || FTarget->size() != FView.Size) {
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setSamples(FSamples);
    FTarget = std::make_unique<QOpenGLFramebufferObject>(FView.Size, format);
  }
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  FTarget->bind();
  ClearFramebuffer(FView.Background);
  gl->glFlush();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, FWidget.defaultFramebufferObject());
  FState = TFrameState::fsDrawing;
}

std::optional<int> TSteppedFrame::DrawStep() {
  FWidget.makeCurrent();
  if (!FRenderer.EarlierDrawingDone()) {
    // The driver is still on the step before the last: the next one would wait for it in the
    // driver, with the event loop stopped. One step is drawn while the next is uploaded.
    FWidget.doneCurrent();
    return StepPollMs;
  }
  const auto start = std::chrono::steady_clock::now();
  // The first batch, walked with the whole budget, is drawn a step's room at a time; a later
  // batch is walked for the step that draws it, with its room (give or take the records of one
  // object), and drawn whole.
  size_t records = FStepRoom;
  if (ListDrawn()) {
    FWalk.CollectNext(FList, FStepRoom);
    std::fill(std::begin(FDrawnUpTo), std::end(FDrawnUpTo), size_t{0});
    records = FList.InstanceCount();
  }
  DrawIntoTarget(NextRange(records));
  FWidget.doneCurrent();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  FStepRoom = NextStepRoom(FStepRoom, FLastRange.InstanceCount(), took.count(), StepBudget(FBatchBudget));
  if (FWalk.InProgress() || !ListDrawn()) return 0;
  FState = TFrameState::fsComplete;
  return std::nullopt;
}

bool TSteppedFrame::ListDrawn() const {
  for (int k = 0; k < ShapeKindCount; ++k)
    if (FDrawnUpTo[k] < FList.Instances[k].size()) return false;
  return true;
}

TRenderRange TSteppedFrame::NextRange(size_t ARecords) {
  TRenderRange range;
  for (int k = 0; k < ShapeKindCount && ARecords > 0; ++k) {
    const size_t n = std::min(ARecords, FList.Instances[k].size() - FDrawnUpTo[k]);
    range.First[k] = FDrawnUpTo[k];
    range.Count[k] = n;
    FDrawnUpTo[k] += n;
    ARecords -= n;
  }
  return range;
}

void TSteppedFrame::DrawIntoTarget(const TRenderRange& ARange) {
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  FTarget->bind();
  gl->glViewport(0, 0, FView.Size.width(), FView.Size.height());
  FRenderer.Render(FList, ARange, FView.View, FView.Projection);
  FLastRange = ARange;
  FDrawCalls += FRenderer.DrawCallCount();
  // The driver starts on the step while the event loop runs.
  gl->glFlush();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, FWidget.defaultFramebufferObject());
}
