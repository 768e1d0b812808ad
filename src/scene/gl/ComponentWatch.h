#pragma once
// TGLComponentWatch: lets a Qt object (the viewer) hold references to components. It is the
// platform's free notifier (counted references, OnFreed for a freed one), and its Changed
// method serves as a notify-event handler that reports through OnChanged.
#include "platform/FreeNotifier.h"

class TGLComponentWatch : public TFreeNotifier {
  QM_CLASS(TGLComponentWatch, TFreeNotifier)

  explicit TGLComponentWatch(TComponent* AOwner) : TFreeNotifier(AOwner) {}

  TEvent<> OnChanged;

  // A handler for notify events (a scene's change handlers).
  void Changed(TObject*) {
    if (OnChanged) OnChanged();
  }

protected:
  ~TGLComponentWatch() override = default;
};
