#pragma once
// TGLSimpleNavigation: mouse navigation over a viewer, and the frame rate in a window caption.
//
// On every mouse move over the viewer the key combinations are tried in order. A combination
// applies when every shift-state member it names is held (one naming none applies to every
// move); an applying combination performs its action, and the search stops there unless its
// ExitOnMatch is false. snaZoom scales the camera's distance to its target by the vertical
// motion (down: farther, up: closer), snaMoveAroundTarget orbits the camera around its target
// (horizontal motion turns, vertical motion pitches: the scene follows the drag), snaCustom calls
// the combination's OnCustomAction with the shift state and the pointer position.
//
// Every CaptionInterval milliseconds the form's caption becomes FormCaption with its first
// "%FPS" replaced by the viewer's rate ("%.*f FPS", one decimal), and the viewer's frame count
// restarts.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Methods.h"
#include "scene/gl/ShiftState.h"

class QObject;
class QTimer;
class QWidget;
class TGLSceneViewer;
class TGLSimpleNavigation;
class TGLSimpleNavigationKeyCombination;

enum TSimpleNavigationAction : uint8_t { snaNone, snaMoveAroundTarget, snaZoom, snaCustom };

using TSimpleNavigationCustomActionEvent = TEvent<TGLSimpleNavigationKeyCombination*, TShiftState, int, int>;

class TGLSimpleNavigationKeyCombination : public TCollectionItem {
  QM_CLASS(TGLSimpleNavigationKeyCombination, TCollectionItem)

  explicit TGLSimpleNavigationKeyCombination(TCollection* ACollection) : TCollectionItem(ACollection) {}

  // The keys and buttons that must be held; empty: every move.
  TShiftState ShiftState() const { return FShiftState; }
  void SetShiftState(TShiftState AValue) { FShiftState = AValue; }
  // Whether the search ends at this combination when it applies (true by default).
  bool ExitOnMatch() const { return FExitOnMatch; }
  void SetExitOnMatch(bool AValue) { FExitOnMatch = AValue; }
  TSimpleNavigationAction Action() const { return FAction; }
  void SetAction(TSimpleNavigationAction AValue) { FAction = AValue; }
  // Called for snaCustom.
  const TSimpleNavigationCustomActionEvent& OnCustomAction() const { return FOnCustomAction; }
  void SetOnCustomAction(const TSimpleNavigationCustomActionEvent& AValue) { FOnCustomAction = AValue; }

  // Whether the combination applies to a move with AShift held.
  bool Applies(TShiftState AShift) const { return ShiftStateIncludes(AShift, FShiftState); }

protected:
  ~TGLSimpleNavigationKeyCombination() override = default;

private:
  TShiftState FShiftState;
  bool FExitOnMatch = true;
  TSimpleNavigationAction FAction = snaNone;
  TSimpleNavigationCustomActionEvent FOnCustomAction;
};

class TGLSimpleNavigationKeyCombinations : public TOwnedCollection {
  QM_CLASS(TGLSimpleNavigationKeyCombinations, TOwnedCollection)

  explicit TGLSimpleNavigationKeyCombinations(TPersistent* AOwner)
      : TOwnedCollection(AOwner, TGLSimpleNavigationKeyCombination::StaticClass()) {}

  TGLSimpleNavigationKeyCombination* Items(int AIndex) const;
  // A new combination at the end.
  TGLSimpleNavigationKeyCombination* Add();
  TGLSimpleNavigationKeyCombination* Add(TShiftState AShiftState, bool AExitOnMatch, TSimpleNavigationAction AAction);

protected:
  ~TGLSimpleNavigationKeyCombinations() override { Clear(); }
};

// AFormCaption with its first "%FPS" replaced by "%.*f FPS" of AFramesPerSecond (one decimal).
std::string FormatFpsCaption(std::string_view AFormCaption, double AFramesPerSecond);

class TGLSimpleNavigation : public TComponent {
  QM_CLASS(TGLSimpleNavigation, TComponent)

  explicit TGLSimpleNavigation(TComponent* AOwner);

  // The viewer whose mouse moves are navigated and whose rate is shown; forgotten when destroyed.
  TGLSceneViewer* GLSceneViewer() const { return FViewer; }
  void SetGLSceneViewer(TGLSceneViewer* AValue);
  // The window whose caption shows the rate; forgotten when destroyed.
  QWidget* Form() const { return FForm; }
  void SetForm(QWidget* AValue);
  // "FPS: %FPS" by default.
  const std::string& FormCaption() const { return FFormCaption; }
  void SetFormCaption(const std::string& AValue) { FFormCaption = AValue; }
  // Milliseconds between caption updates (500 by default).
  int CaptionInterval() const;
  void SetCaptionInterval(int AValue);

  // Tried in order on every mouse move. Empty at first.
  TGLSimpleNavigationKeyCombinations* KeyCombinations() const { return FKeyCombinations.get(); }

  // Degrees of orbit per pixel of motion (1 by default).
  float MoveAroundTargetSpeed() const { return FMoveAroundTargetSpeed; }
  void SetMoveAroundTargetSpeed(float AValue) { FMoveAroundTargetSpeed = AValue; }
  // The distance to the target is multiplied by ZoomSpeed per pixel of downward motion
  // (divided per pixel upward); 1.01 by default.
  float ZoomSpeed() const { return FZoomSpeed; }
  void SetZoomSpeed(float AValue) { FZoomSpeed = AValue; }

  // What the viewer's mouse signals run; AShift is what is held, AX and AY are in viewer pixels.
  void MouseMove(TShiftState AShift, int AX, int AY);
  // A press only sets the position later moves are measured from.
  void MousePress(TShiftState AShift, int AX, int AY);
  // Writes the caption now and restarts the viewer's frame count (what the timer does).
  void UpdateCaption();

protected:
  ~TGLSimpleNavigation() override;

private:
  void UpdateTimer();
  // The destroyed signals of the viewer and the form.
  void ViewerDestroyed();
  void FormDestroyed();

  TGLSceneViewer* FViewer = nullptr;
  QWidget* FForm = nullptr;
  std::string FFormCaption = "FPS: %FPS";
  TOwnedPtr<TGLSimpleNavigationKeyCombinations> FKeyCombinations;
  float FMoveAroundTargetSpeed = 1;
  float FZoomSpeed = 1.01f;
  int FOldX = 0, FOldY = 0;
  std::unique_ptr<QObject> FQtContext;  // holds the connections and the timer
  QTimer* FTimer = nullptr;
};
