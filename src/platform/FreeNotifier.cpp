/*
 * Counts, per target, the references a notifier holds, keeping the first target in place and
 * further ones in a vector made on demand. AddReference and RemoveReference register or end the
 * free notification only on a target's first and last reference. Notification drops a freed
 * target's count before ReferenceFreed, which TFreeNotifier passes on to OnFreed.
 */
#include "platform/FreeNotifier.h"

#include <algorithm>

#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TCustomFreeNotifier)
QM_IMPLEMENT_COMPONENT(TFreeNotifier)

void TCustomFreeNotifier::DeclareProperties(TPropertyList&) {}
void TFreeNotifier::DeclareProperties(TPropertyList&) {}

TCustomFreeNotifier::TCount* TCustomFreeNotifier::Find(const TComponent* ATarget) const {
  // Find is const for ReferenceCount, yet it hands a writable entry to AddReference,
  // RemoveReference and Notification.
  auto* self = const_cast<TCustomFreeNotifier*>(this);
  if (!ATarget) return nullptr;
  if (FFirst.Target == ATarget) return &self->FFirst;
  if (!FMore) return nullptr;
  auto it =
      std::find_if(FMore->begin(), FMore->end(), [ATarget](const TCount& AEntry) { return AEntry.Target == ATarget; });
  return it == FMore->end() ? nullptr : &*it;
}

void TCustomFreeNotifier::Erase(TCount* ACount) {
  // The last further target moves into the freed place.
  if (FMore && !FMore->empty()) {
    *ACount = FMore->back();
    FMore->pop_back();
  } else {
    *ACount = TCount();
  }
}

int TCustomFreeNotifier::ReferenceCount(const TComponent* ATarget) const {
  const TCount* c = Find(ATarget);
  return c ? c->Count : 0;
}

void TCustomFreeNotifier::AddReference(TComponent* ATarget) {
  if (!ATarget) return;
  if (TCount* c = Find(ATarget)) {
    ++c->Count;
    return;
  }
  // A first place emptied by Erase is filled again before the list grows.
  if (!FFirst.Target) {
    FFirst = {ATarget, 1};
  } else {
    if (!FMore) FMore = std::make_unique<std::vector<TCount>>();
    FMore->push_back({ATarget, 1});
  }
  FreeNotification(ATarget);
}

void TCustomFreeNotifier::RemoveReference(TComponent* ATarget) {
  TCount* c = Find(ATarget);
  // A count still above zero keeps the registration; a null or uncounted target also returns here.
  if (!c || --c->Count > 0) return;
  Erase(c);
  // The pair's one registration also serves the target while it refers to this notifier.
  auto* other = dynamic_cast<const TCustomFreeNotifier*>(ATarget);
  if (!other || other->ReferenceCount(this) == 0) RemoveFreeNotification(ATarget);
}

void TCustomFreeNotifier::Notification(TComponent* AComponent, TOperation AOperation) {
  if (AOperation == opRemove && AComponent) {
    if (TCount* c = Find(AComponent)) {
      Erase(c);
      // The count is erased first, so ReferenceCount on the freed target gives 0 inside
      // ReferenceFreed.
      ReferenceFreed(AComponent);
    }
  }
  Inherited::Notification(AComponent, AOperation);
}

void TCustomFreeNotifier::ReferenceFreed(TComponent*) {}

void TFreeNotifier::ReferenceFreed(TComponent* ATarget) {
  if (OnFreed) OnFreed(ATarget);
}
