#pragma once
// Weak references to components: TCustomFreeNotifier, TFreeNotifier and TComponentReference.
//
// A holder keeps each reference to a component it does not own in a TComponentReference bound
// to a notifier: the holder itself, when it derives from TCustomFreeNotifier and overrides
// ReferenceFreed, or a TFreeNotifier it owns, which reports through OnFreed, a method of the
// holder:
//
//   FNotifier->OnFreed = TComponentEvent(this, &THolder::TargetFreed);
//
// The rule: the notifier counts its references to each target. The first reference to a target
// registers for the target's free notification, the last one that goes ends the registration;
// naming a target again, or from a second field, adds a count but no registration. The
// platform keeps one registration per pair of components, so the registration also stays while
// the target is itself a notifier that still counts a reference to this one.
//
// When a counted target is freed, the notifier drops its count and then calls ReferenceFreed,
// while the target is still wholly alive; the holder lets go of it there (Forget). Dropping a
// reference to a target that is not counted does nothing. Freeing the notifier ends all its
// registrations; the reference fields themselves do nothing when they go.
#include <memory>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Methods.h"

using TComponentEvent = TEvent<TComponent*>;

class TCustomFreeNotifier : public TComponent {
  QM_CLASS(TCustomFreeNotifier, TComponent)

  explicit TCustomFreeNotifier(TComponent* AOwner) : TComponent(AOwner) {}

  // One more reference to ATarget (nullptr is ignored); the first registers.
  void AddReference(TComponent* ATarget);
  // One reference fewer; the last ends the registration. An uncounted target is ignored.
  void RemoveReference(TComponent* ATarget);
  // How many references to ATarget are counted (0 for an uncounted one).
  int ReferenceCount(const TComponent* ATarget) const;

  // On opRemove of a counted target: forgets it, then ReferenceFreed.
  void Notification(TComponent* AComponent, TOperation AOperation) override;

protected:
  ~TCustomFreeNotifier() override = default;
  // A counted target is being freed; its count is gone already. The base does nothing.
  virtual void ReferenceFreed(TComponent* ATarget);

private:
  struct TCount {
    TComponent* Target = nullptr;
    int Count = 0;
  };
  TCount* Find(const TComponent* ATarget) const;
  void Erase(TCount* ACount);

  // Most holders count one target (a proxy its master): the first is kept in place, further
  // ones in a list made when needed, so that a scene object with a reference allocates nothing.
  TCount FFirst;
  std::unique_ptr<std::vector<TCount>> FMore;
};

// The notifier a holder owns (ownerless, so it is never part of a document).
class TFreeNotifier : public TCustomFreeNotifier {
  QM_CLASS(TFreeNotifier, TCustomFreeNotifier)

  explicit TFreeNotifier(TComponent* AOwner = nullptr) : TCustomFreeNotifier(AOwner) {}

  // Called with each freed target.
  TComponentEvent OnFreed;

protected:
  ~TFreeNotifier() override = default;
  void ReferenceFreed(TComponent* ATarget) override;
};

// A reference field of a holder: a T* whose changes keep the notifier's count.
template <class T>
class TComponentReference {
public:
  explicit TComponentReference(TCustomFreeNotifier* ANotifier) : FNotifier(ANotifier) {}
  TComponentReference(const TComponentReference&) = delete;
  TComponentReference& operator=(const TComponentReference&) = delete;

  T* Get() const { return FTarget; }
  operator T*() const { return FTarget; }
  T* operator->() const { return FTarget; }

  // Counts AValue in before the old target goes out, so a target named again stays registered.
  void Set(T* AValue) {
    if (AValue == FTarget) return;
    T* old = std::exchange(FTarget, AValue);
    FNotifier->AddReference(AValue);
    FNotifier->RemoveReference(old);
  }
  // Lets go of AFreed when it is the target; a no-op otherwise. Says whether it was.
  bool Forget(const TComponent* AFreed) {
    if (!AFreed || static_cast<const TComponent*>(FTarget) != AFreed) return false;
    Set(nullptr);
    return true;
  }

private:
  TCustomFreeNotifier* FNotifier;
  T* FTarget = nullptr;
};
