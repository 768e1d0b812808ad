// Free notification: one registration per pair, heard both ways, delivered while the dying
// component is still wholly alive, also when components are freed while notifications run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/TypeInfo.h"

namespace {

// Records every opRemove it hears as "<listener>:<dying>" and can run a reaction.
class TListener : public TComponent {
  QM_CLASS(TListener, TComponent)
  TListener(TComponent* AOwner, const std::string& AName, std::vector<std::string>* ALog)
      : TComponent(AOwner), FLog(ALog) {
    SetName(AName);
  }
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    if (AOperation == opRemove) {
      FLog->push_back(Name() + ":" + AComponent->Name());
      if (OnRemove) OnRemove(AComponent);
    }
    TComponent::Notification(AComponent, AOperation);
  }
  virtual std::string Describe() const { return "listener"; }
  std::function<void(TComponent*)> OnRemove;

protected:
  ~TListener() override = default;
  std::vector<std::string>* FLog;
};
QM_IMPLEMENT_CLASS(TListener)
void TListener::DeclareProperties(TPropertyList&) {}

class TDerivedListener : public TListener {
  QM_CLASS(TDerivedListener, TListener)
  TDerivedListener(TComponent* AOwner, const std::string& AName, std::vector<std::string>* ALog)
      : TListener(AOwner, AName, ALog), FDetail("derived part alive") {}
  std::string Describe() const override { return FDetail; }

protected:
  ~TDerivedListener() override { FDetail = "destroyed"; }

private:
  std::string FDetail;
};
QM_IMPLEMENT_CLASS(TDerivedListener)
void TDerivedListener::DeclareProperties(TPropertyList&) {}

class FreeNotification : public ::testing::Test {
protected:
  TListener* Make(const std::string& AName, TComponent* AOwner = nullptr) { return new TListener(AOwner, AName, &log); }
  std::vector<std::string> log;
};

TEST_F(FreeNotification, RegisteringTwiceIsOneRegistration) {
  TListener* a = Make("A");
  TOwnedPtr<TListener> b(Make("B"));
  a->FreeNotification(b.get());
  a->FreeNotification(b.get());
  b->FreeNotification(a);
  a->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"B:A"}));
}

TEST_F(FreeNotification, ARegistrationIsHeardBothWays) {
  TOwnedPtr<TListener> a(Make("A"));
  TListener* b = Make("B");
  a->FreeNotification(b);
  b->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"A:B"}));
}

TEST_F(FreeNotification, RemovingOnceEndsTheRegistration) {
  TListener* a = Make("A");
  TOwnedPtr<TListener> b(Make("B"));
  a->FreeNotification(b.get());
  a->FreeNotification(b.get());
  a->RemoveFreeNotification(b.get());
  a->Free();
  EXPECT_TRUE(log.empty());
}

TEST_F(FreeNotification, ListenersHearTheNewestRegistrationFirst) {
  TListener* dying = Make("D");
  TOwnedPtr<TListener> l1(Make("L1")), l2(Make("L2")), l3(Make("L3"));
  dying->FreeNotification(l1.get());
  dying->FreeNotification(l2.get());
  dying->FreeNotification(l3.get());
  dying->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"L3:D", "L2:D", "L1:D"}));
}

TEST_F(FreeNotification, TheDyingComponentIsWhollyAliveDuringItsNotification) {
  auto* dying = new TDerivedListener(nullptr, "D", &log);
  TOwnedPtr<TListener> observer(Make("O"));
  std::string seen;
  std::string className;
  observer->OnRemove = [&](TComponent* AComponent) {
    seen = static_cast<TListener*>(AComponent)->Describe();
    className = AComponent->ClassName();
  };
  dying->FreeNotification(observer.get());
  dying->Free();
  EXPECT_EQ(seen, "derived part alive");
  EXPECT_EQ(className, "TDerivedListener");
}

TEST_F(FreeNotification, AComponentFreedWhileNotifyingOthersIsNotNotifiedAgain) {
  TListener* dying = Make("D");
  TListener* victim = Make("V");
  TOwnedPtr<TListener> first(Make("F"));
  dying->FreeNotification(victim);
  dying->FreeNotification(first.get());
  // F hears of D first (newest registration) and frees V, which D would have told next.
  first->OnRemove = [&](TComponent* AComponent) {
    if (AComponent == dying) victim->Free();
  };
  dying->Free();
  // V's own free notification reached D, still alive; V was then not told of D.
  EXPECT_EQ(log, (std::vector<std::string>{"F:D", "D:V"}));
}

TEST_F(FreeNotification, AnOwnedComponentBeingFreedIsAnnouncedToItsOwnerAndSiblings) {
  TOwnedPtr<TListener> owner(Make("Owner"));
  Make("A", owner.get());
  auto* b = new TDerivedListener(owner.get(), "B", &log);
  Make("C", owner.get());
  std::string seen;
  owner->OnRemove = [&](TComponent* AComponent) { seen = static_cast<TListener*>(AComponent)->Describe(); };
  b->Free();
  // The owner first, then its components from the newest, the dying one included.
  EXPECT_EQ(log, (std::vector<std::string>{"Owner:B", "C:B", "B:B", "A:B"}));
  EXPECT_EQ(seen, "derived part alive");
  EXPECT_EQ(owner->ComponentCount(), 2);
}

TEST_F(FreeNotification, ComponentsFreedWithTheirOwnerNotifyOutsideListeners) {
  TListener* owner = Make("Owner");
  TListener* a = Make("A", owner);
  TListener* b = Make("B", owner);
  TOwnedPtr<TListener> outside(Make("X"));
  a->FreeNotification(outside.get());
  b->FreeNotification(outside.get());
  owner->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"X:B", "X:A"}));
}

TEST_F(FreeNotification, AListenerFreedEarlierIsNotCalled) {
  TListener* dying = Make("D");
  TListener* gone = Make("G");
  dying->FreeNotification(gone);
  gone->Free();
  log.clear();
  dying->Free();
  EXPECT_TRUE(log.empty());
}

TEST_F(FreeNotification, ANotificationListMayShrinkWhileOwnedComponentsReact) {
  TOwnedPtr<TListener> owner(Make("Owner"));
  TListener* a = Make("A", owner.get());
  Make("B", owner.get());
  TListener* c = Make("C", owner.get());
  TListener* d = Make("D", owner.get());
  // While D is announced, C frees A, which stands below it in the list: every component still
  // owned hears of D exactly once, and A, freed meanwhile, not at all.
  int calls = 0;
  c->OnRemove = [&](TComponent* AComponent) {
    if (AComponent == d && ++calls == 1) a->Free();
  };
  d->Free();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(owner->ComponentCount(), 2);
  std::vector<std::string> aboutD;
  for (const auto& line : log)
    if (line.ends_with(":D")) aboutD.push_back(line);
  EXPECT_EQ(aboutD, (std::vector<std::string>{"Owner:D", "D:D", "C:D", "B:D"}));
}

}  // namespace
