/*
 * Reports each component removal it is notified of to OnFreed, after the base class has handled
 * the notification.
 */
#include "widgets/FreeNotifier.h"

#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TFreeNotifier)

void TFreeNotifier::DeclareProperties(TPropertyList&) {}

void TFreeNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && OnFreed) OnFreed(AComponent);
}
