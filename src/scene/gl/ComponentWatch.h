#pragma once
// TGLComponentWatch: lets a Qt object (the viewer) hold references to components. It registers
// for the watched components' free notification and reports their end through OnRemoved, and
// its Changed method serves as a notify-event handler that reports through OnChanged.
#include <functional>

#include "platform/Component.h"

class TGLComponentWatch : public TComponent {
  QM_CLASS(TGLComponentWatch, TComponent)

  explicit TGLComponentWatch(TComponent* AOwner) : TComponent(AOwner) {}

  std::function<void(TComponent*)> OnRemoved;
  std::function<void()> OnChanged;

  void Watch(TComponent* AComponent) {
    if (AComponent) AComponent->FreeNotification(this);
  }
  void Unwatch(TComponent* AComponent) {
    if (AComponent) AComponent->RemoveFreeNotification(this);
  }
  // A handler for notify events (a scene's change handlers).
  void Changed(TObject*) {
    if (OnChanged) OnChanged();
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    Inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && OnRemoved) OnRemoved(AComponent);
  }

protected:
  ~TGLComponentWatch() override = default;
};
