#pragma once
// TFreeNotifier: a small component through which a Qt-side object (a property link, the property
// grid) follows the destruction of the components it refers to. It registers for their free
// notification and calls OnFreed while the dying component is still wholly alive.
#include <functional>

#include "platform/Component.h"

class TFreeNotifier : public TComponent {
  QM_CLASS(TFreeNotifier, TComponent)

  TFreeNotifier() : TComponent(nullptr) {}
  explicit TFreeNotifier(TComponent* AOwner) : TComponent(AOwner) {}

  // Starts / ends following AComponent (nullptr is ignored).
  void Watch(TComponent* AComponent) { FreeNotification(AComponent); }
  void Unwatch(TComponent* AComponent) { RemoveFreeNotification(AComponent); }

  std::function<void(TComponent*)> OnFreed;

  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  ~TFreeNotifier() override = default;
};
