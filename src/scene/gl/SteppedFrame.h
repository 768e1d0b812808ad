#pragma once
// TSteppedFrame: one frame of a viewer, walked and drawn across turns of the event loop, so that
// the window answers while the frame takes long. It is a job: its owner calls Start once, in a
// paint of the widget it draws for, then Advance each time the delay it asked for has passed,
// outside a paint (the job makes the widget's context current while it draws); the job says
// after each call whether it wants another. The owner stops the frame by dropping the job.
//
// The scene is walked into the owner's list (which keeps its memory from frame to frame), at
// most about a batch budget of records at a time; each step draws at most a step's budget
// (StepBudget: a StepShare of the batch budget) into an off-screen target, sized by the time the
// steps before took (NextStepRoom).
//
// States (TFrameState), and what moves the job from one to the next:
//   Start        walks at once as far as the list has held records before (a step's budget at
//                least, the batch budget at most):
//                  the walk ended                         -> fsWhole
//                  the list holds the batch budget        -> fsDrawing (the target is made and
//                                                            cleared; the first step follows in
//                                                            a turn of its own)
//                  else                                   -> fsWalking
//   fsWalking    the list goes past what it has held, so each Advance walks a step's budget
//                more (the list's new memory is not all taken in one turn); nothing is drawn:
//                  the walk ended                         -> fsWhole
//                  the list holds the batch budget        -> fsDrawing (as above)
//                  else                                   -> fsWalking, after 0 ms
//   fsDrawing    each Advance draws one step, unless the driver is still on a step before the
//                last (then it asks again after StepPollMs): when the list's records are all
//                drawn, the next batch is walked with the step's room and the step draws it
//                whole; else the step draws the list's next records, as many as its room (the
//                first batch, walked with the whole budget), in each kind's order:
//                  the walk ended and its last batch drawn -> fsComplete
//                  else                                    -> fsDrawing, after 0 ms
//   fsWhole      done: the list holds the whole frame, for the owner to draw at once.
//   fsComplete   done: the target holds the frame's image (TakeTarget).
// Start and Advance return the delay in milliseconds after which the job wants its next
// Advance, or nothing once it is done (fsWhole, fsComplete); Advance of a job that is done does
// nothing.
//
// Between two calls the walk keeps pointers into the scene's objects: once the objects change
// (SceneContentRevision), the owner drops the job instead of advancing it.
#include <QColor>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "scene/RenderList.h"
#include "scene/Traversal.h"
#include "scene/VectorGeometry.h"
#include "scene/gl/Renderer.h"

class QOpenGLFramebufferObject;
class QOpenGLWidget;
class TGLScene;

// What a frame is drawn for besides the objects.
struct TFrameView {
  TMatrix View;
  TMatrix Projection;
  QColor Background;
  QSize Size;  // in device pixels
};

// Clears the bound framebuffer of the current context: its colour to AColor (opaque), and its
// depth.
void ClearFramebuffer(const QColor& AColor);

enum class TFrameState : uint8_t { fsWalking, fsDrawing, fsWhole, fsComplete };

class TSteppedFrame {
public:
  // The frame is drawn for AWidget, walked into AList and drawn with ARenderer (in AWidget's
  // context), all three its owner's, which outlive it; in batches of about ABatchBudget records
  // (at least 1), its first step with room for AStepRoom records, into a target of ASamples
  // samples per pixel (0: none). ASpareTarget, may be nullptr, is a target of an earlier frame,
  // drawn into again when its size fits. AStartedAt is when the frame began, on the owner's clock.
  TSteppedFrame(QOpenGLWidget& AWidget, TRenderList& AList, TGLRenderer& ARenderer, size_t ABatchBudget,
                size_t AStepRoom, int ASamples, std::unique_ptr<QOpenGLFramebufferObject> ASpareTarget,
                int64_t AStartedAt);
  ~TSteppedFrame();
  TSteppedFrame(const TSteppedFrame&) = delete;
  TSteppedFrame& operator=(const TSteppedFrame&) = delete;

  // The first walk of AScene, in a paint of the widget, after which the list has held AListHeld
  // records at most. AView is the view the frame is drawn for, should its drawing start now.
  std::optional<int> Start(TGLScene& AScene, size_t AListHeld, const TFrameView& AView);
  // The next step, outside a paint; AView as for Start.
  std::optional<int> Advance(const TFrameView& AView);

  TFrameState State() const { return FState; }
  // The view the frame is drawn for (since it was started while walking, since its drawing
  // started while drawing).
  const TFrameView& View() const { return FView; }
  // The room of the next step: the owner hands it to the frame after this one.
  size_t StepRoom() const { return FStepRoom; }
  // The list's records the last step drew (none before the first).
  const TRenderRange& LastRange() const { return FLastRange; }
  // Draw calls of the steps drawn so far.
  int DrawCalls() const { return FDrawCalls; }
  int64_t StartedAt() const { return FStartedAt; }
  // The target (the image once fsComplete; nullptr when none was made or given), for the owner
  // to keep: it is freed only with the context current.
  std::unique_ptr<QOpenGLFramebufferObject> TakeTarget();

  // The figures of the steps, written here only: the viewer and the architecture's notes name
  // them.
  //
  // A step draws at most a StepShare of the batch budget (StepBudget), so that the event loop
  // runs often while a frame is drawn, and a walk into memory the list has not held goes on by
  // as much per turn.
  static constexpr size_t StepShare = 16;
  // A viewer's first step has room for a FirstStepShare of the step budget (FirstStepRoom): its
  // time is not known yet, and the driver's memory for it is not used yet.
  static constexpr size_t FirstStepShare = 16;
  // The time a step is sized to take, its walk included.
  static constexpr double StepMilliseconds = 40;
  // A step that took less than half of StepMilliseconds is followed by one whose room has grown
  // by a RoomGrowthShare of the step budget at most.
  static constexpr size_t RoomGrowthShare = 8;
  // How often a step that waits for the driver to finish the steps before the last looks again.
  static constexpr int StepPollMs = 2;

  // The records one step draws at most for a batch budget of ABatchBudget (at least 1), and the
  // room of the first step of a viewer.
  static size_t StepBudget(size_t ABatchBudget);
  static size_t FirstStepRoom(size_t ABatchBudget);
  // The room of the step after one of ARecords records that had room for ARoom and took
  // AMilliseconds, its walk included. A step that filled at least half its room is followed by
  // one of as many records as would have taken StepMilliseconds at its rate when it took longer;
  // by one with more room when it took less than half of that: twice as much while that is
  // small, else a RoomGrowthShare of AStepBudget more, up to AStepBudget. The room grows slowly
  // because records beyond those of the last step may need memory that the driver has not used
  // yet, and such a step takes several times as long. A step that filled less than half its room
  // leaves the room as it was.
  static size_t NextStepRoom(size_t ARoom, size_t ARecords, double AMilliseconds, size_t AStepBudget);

private:
  // Where a walk of the first batch leads: fsWhole, fsDrawing or on walking.
  // AInPaint: the widget's context is current already.
  std::optional<int> AfterFirstBatchWalk(bool AEnded, const TFrameView& AView, bool AInPaint);
  std::optional<int> WalkOn(const TFrameView& AView);
  // Makes or takes the target, clears it and moves to fsDrawing; the context is current.
  void StartDrawing(const TFrameView& AView);
  std::optional<int> DrawStep();
  // The next ARecords records of the list after those drawn, of each kind in turn.
  TRenderRange NextRange(size_t ARecords);
  bool ListDrawn() const;
  void DrawIntoTarget(const TRenderRange& ARange);

  QOpenGLWidget& FWidget;
  TRenderList& FList;
  TGLRenderer& FRenderer;
  size_t FBatchBudget;
  size_t FStepRoom;
  int FSamples;
  int64_t FStartedAt;
  TFrameState FState = TFrameState::fsWalking;
  TSceneRenderWalk FWalk;
  TFrameView FView;
  std::unique_ptr<QOpenGLFramebufferObject> FTarget;
  // Of each kind, the list's records before FDrawnUpTo[kind] are drawn.
  size_t FDrawnUpTo[ShapeKindCount] = {};
  TRenderRange FLastRange;
  int FDrawCalls = 0;
};
