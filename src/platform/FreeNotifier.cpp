#include "platform/FreeNotifier.h"

#include <algorithm>

#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TCustomFreeNotifier)
QM_IMPLEMENT_COMPONENT(TFreeNotifier)

void TCustomFreeNotifier::DeclareProperties(TPropertyList&) {}
void TFreeNotifier::DeclareProperties(TPropertyList&) {}

std::vector<std::pair<TComponent*, int>>::iterator TCustomFreeNotifier::Find(const TComponent* ATarget) {
  return std::find_if(FCounts.begin(), FCounts.end(), [ATarget](const auto& c) { return c.first == ATarget; });
}

int TCustomFreeNotifier::ReferenceCount(const TComponent* ATarget) const {
  auto* self = const_cast<TCustomFreeNotifier*>(this);
  auto it = self->Find(ATarget);
  return it == self->FCounts.end() ? 0 : it->second;
}

void TCustomFreeNotifier::AddReference(TComponent* ATarget) {
  if (!ATarget) return;
  auto it = Find(ATarget);
  if (it != FCounts.end()) {
    ++it->second;
    return;
  }
  FCounts.emplace_back(ATarget, 1);
  FreeNotification(ATarget);
}

void TCustomFreeNotifier::RemoveReference(TComponent* ATarget) {
  auto it = Find(ATarget);
  if (!ATarget || it == FCounts.end() || --it->second > 0) return;
  FCounts.erase(it);
  // The pair's one registration also serves the target while it refers to this notifier.
  auto* other = dynamic_cast<const TCustomFreeNotifier*>(ATarget);
  if (!other || other->ReferenceCount(this) == 0) RemoveFreeNotification(ATarget);
}

void TCustomFreeNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) {
    auto it = Find(AComponent);
    if (it != FCounts.end()) {
      FCounts.erase(it);
      ReferenceFreed(AComponent);
    }
  }
  Inherited::Notification(AComponent, Operation);
}

void TCustomFreeNotifier::ReferenceFreed(TComponent*) {}

void TFreeNotifier::ReferenceFreed(TComponent* ATarget) {
  if (OnFreed) OnFreed(ATarget);
}
