// The counting notifier and its reference fields: the first reference to a target registers,
// the last one that goes ends the registration, more references to one target are one
// registration, and either side may be freed first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FreeNotifier.h"
#include "platform/TypeInfo.h"

namespace {

// A holder with two reference fields, its own notifier, and a log of what it was told.
struct THolder {
  TOwnedPtr<TFreeNotifier> Notifier{new TFreeNotifier()};
  TComponentReference<TComponent> First{Notifier.get()};
  TComponentReference<TComponent> Second{Notifier.get()};
  std::vector<TComponent*> Freed;
  THolder() { Notifier->OnFreed = TComponentEvent(this, &THolder::TargetFreed); }
  void TargetFreed(TComponent* AComponent) {
    Freed.push_back(AComponent);
    First.Forget(AComponent);
    Second.Forget(AComponent);
  }
};

// A holder that notes the name of a freed target and whether its field still held it then.
struct TNamingHolder : THolder {
  std::string Seen;
  bool HeldWhenFreed = false;
  TNamingHolder() { Notifier->OnFreed = TComponentEvent(this, &TNamingHolder::NameFreed); }
  void NameFreed(TComponent* AComponent) {
    Seen = AComponent->Name();
    HeldWhenFreed = First.Get() == AComponent;
    First.Forget(AComponent);
  }
};

// A component that counts what it hears of, to see whether a registration still stands.
class TTarget : public TComponent {
  QM_CLASS(TTarget, TComponent)
  explicit TTarget(TComponent* AOwner) : TComponent(AOwner) {}
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    if (AOperation == opRemove) ++Heard;
    Inherited::Notification(AComponent, AOperation);
  }
  int Heard = 0;

protected:
  ~TTarget() override = default;
};
QM_IMPLEMENT_COMPONENT(TTarget)
void TTarget::DeclareProperties(TPropertyList&) {}

// A scene-object-like holder that is its own notifier.
class TSelfHolder : public TCustomFreeNotifier {
  QM_CLASS(TSelfHolder, TCustomFreeNotifier)
  explicit TSelfHolder(TComponent* AOwner) : TCustomFreeNotifier(AOwner) {}
  TComponentReference<TComponent> Ref{this};

protected:
  ~TSelfHolder() override = default;
  void ReferenceFreed(TComponent* AComponent) override { Ref.Forget(AComponent); }
};
QM_IMPLEMENT_COMPONENT(TSelfHolder)
void TSelfHolder::DeclareProperties(TPropertyList&) {}

TEST(FreeNotifier, TheFirstReferenceRegistersAndTheLastEndsIt) {
  THolder h;
  TOwnedPtr<TTarget> target(new TTarget(nullptr));
  h.First.Set(target.get());
  EXPECT_EQ(h.Notifier->ReferenceCount(target.get()), 1);
  h.Second.Set(target.get());
  EXPECT_EQ(h.Notifier->ReferenceCount(target.get()), 2);
  h.First.Set(nullptr);
  EXPECT_EQ(h.Notifier->ReferenceCount(target.get()), 1);
  h.Second.Set(nullptr);
  EXPECT_EQ(h.Notifier->ReferenceCount(target.get()), 0);
  // No registration is left: the notifier goes without the target hearing of it.
  h.Notifier.reset();
  EXPECT_EQ(target->Heard, 0);
}

// The references a holder keeps to a target before the target is freed, and whether the holder
// is then told (once) or not at all; either way no reference is left.
struct TSequenceCase {
  const char* Name;
  std::function<void(THolder&, TComponent*)> Refer;
  bool Told;
};

class FreeNotifierSequence : public ::testing::TestWithParam<TSequenceCase> {};

TEST_P(FreeNotifierSequence, TheFreedTargetIsReportedOnceWhileReferenced) {
  THolder h;
  auto* target = new TTarget(nullptr);
  GetParam().Refer(h, target);
  target->Free();
  EXPECT_EQ(h.Freed, GetParam().Told ? std::vector<TComponent*>{target} : std::vector<TComponent*>{});
  EXPECT_EQ(h.First.Get(), nullptr);
  EXPECT_EQ(h.Second.Get(), nullptr);
  EXPECT_EQ(h.Notifier->ReferenceCount(target), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeNotifierSequence,
                         ::testing::Values(TSequenceCase{"TwoFieldsOneRegistration",
                                                         [](THolder& h, TComponent* Target) {
                                                           h.First.Set(Target);
                                                           h.Second.Set(Target);
                                                         },
                                                         true},
                                           TSequenceCase{"NamedAgainCountsOnce",
                                                         [](THolder& h, TComponent* Target) {
                                                           h.First.Set(Target);
                                                           h.First.Set(Target);
                                                           h.Second.Set(Target);
                                                           h.Second.Set(nullptr);
                                                         },
                                                         true},
                                           TSequenceCase{"OneOfTwoReleased",
                                                         [](THolder& h, TComponent* Target) {
                                                           h.First.Set(Target);
                                                           h.Second.Set(Target);
                                                           h.First.Set(nullptr);
                                                         },
                                                         true},
                                           TSequenceCase{"Released",
                                                         [](THolder& h, TComponent* Target) {
                                                           h.First.Set(Target);
                                                           h.First.Set(nullptr);
                                                         },
                                                         false}),
                         [](const ::testing::TestParamInfo<TSequenceCase>& Info) {
                           return std::string(Info.param.Name);
                         });

TEST(FreeNotifier, RemovingAnUncountedTargetChangesNothing) {
  THolder h;
  TOwnedPtr<TTarget> target(new TTarget(nullptr));
  TOwnedPtr<TTarget> other(new TTarget(nullptr));
  h.First.Set(target.get());
  h.Notifier->RemoveReference(other.get());
  h.Notifier->RemoveReference(nullptr);
  h.Notifier->AddReference(nullptr);
  EXPECT_EQ(h.Notifier->ReferenceCount(target.get()), 1);
  EXPECT_EQ(h.Notifier->ReferenceCount(nullptr), 0);
}

TEST(FreeNotifier, TheHolderFreedFirstEndsItsRegistrations) {
  TOwnedPtr<TTarget> target(new TTarget(nullptr));
  {
    THolder h;
    h.First.Set(target.get());
    h.Second.Set(target.get());
  }
  // The target heard the notifier go once, and is not registered with it any more.
  EXPECT_EQ(target->Heard, 1);
  target.reset();
}

TEST(FreeNotifier, AFreedTargetIsReportedWhileStillAlive) {
  TNamingHolder h;
  auto* target = new TTarget(nullptr);
  target->SetName("Alive");
  h.First.Set(target);
  target->Free();
  EXPECT_EQ(h.Seen, "Alive");
  EXPECT_TRUE(h.HeldWhenFreed);
  EXPECT_EQ(h.First.Get(), nullptr);
}

TEST(FreeNotifier, TwoHoldersReferringToEachOtherKeepTheirOneRegistration) {
  auto* a = new TSelfHolder(nullptr);
  auto* b = new TSelfHolder(nullptr);
  a->Ref.Set(b);
  b->Ref.Set(a);
  // a lets go of b, but b still needs the pair's registration to hear of a.
  a->Ref.Set(nullptr);
  a->Free();
  EXPECT_EQ(b->Ref.Get(), nullptr);
  b->Free();
}

TEST(FreeNotifier, AHolderReferringToItselfIsIgnored) {
  auto* a = new TSelfHolder(nullptr);
  a->Ref.Set(a);
  EXPECT_EQ(a->Ref.Get(), a);
  a->Ref.Set(nullptr);
  a->Free();
}

}  // namespace
