// Method values and method lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Methods.h"
#include "platform/TypeInfo.h"

namespace {

// Each method appends "Tag.Method(value)" to the shared log, so a test can check both which calls
// happened and in what order by comparing strings. Log is null by default and must be set before
// either method is called. For example, Tag "a" with Second(7) logs "a.Second(7)".
struct TRecorder {
  std::string Tag;
  std::vector<std::string>* Log = nullptr;
  void First(int AValue) { Log->push_back(Tag + ".First(" + std::to_string(AValue) + ")"); }
  void Second(int AValue) { Log->push_back(Tag + ".Second(" + std::to_string(AValue) + ")"); }
};

using TIntEvent = TEvent<int>;

// Two events are equal only when both the bound object and the bound method match. A
// default-constructed event equals another default one and converts to false.
TEST(Event, EqualWhenTheObjectAndTheMethodAreTheSame) {
  TRecorder a, b;
  TIntEvent empty;
  EXPECT_TRUE(TIntEvent(&a, &TRecorder::First) == TIntEvent(&a, &TRecorder::First));
  EXPECT_FALSE(TIntEvent(&a, &TRecorder::First) == TIntEvent(&b, &TRecorder::First));
  EXPECT_FALSE(TIntEvent(&a, &TRecorder::First) == TIntEvent(&a, &TRecorder::Second));
  EXPECT_FALSE(TIntEvent(&a, &TRecorder::First) == empty);
  EXPECT_TRUE(empty == TIntEvent());
  EXPECT_FALSE(static_cast<bool>(empty));
  empty(1);  // calling an unassigned event does nothing
}

// Binding a to Second and calling with 7 must reach exactly that method, once, with that argument.
TEST(Event, CallsTheBoundMethodWithTheArguments) {
  std::vector<std::string> log;
  TRecorder a{"a", &log};
  TIntEvent e(&a, &TRecorder::Second);
  ASSERT_TRUE(static_cast<bool>(e));
  e(7);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Second(7)"}));
}

// A handler declared in a base class, bound through a derived object that inherits from a
// second base before the library's: the method reaches the right subobject and the event is
// known by the object's TObject part.
struct TOtherBase {
  virtual ~TOtherBase() = default;
  int Padding[4] = {};
};
// The destructor is protected, so code outside the class hierarchy cannot delete the object
// directly. The test below holds it through TOwnedPtr instead.
class THandlerBase : public TComponent {
  QM_CLASS(THandlerBase, TComponent)
  explicit THandlerBase(TComponent* AOwner) : TComponent(AOwner) {}
  // The function is virtual, so an event bound to THandlerBase::Changed still reaches the
  // TMixedHandler override.
  virtual void Changed(TObject* Sender) { Seen.push_back(Sender); }
  std::vector<TObject*> Seen;

protected:
  ~THandlerBase() override = default;
};
QM_IMPLEMENT_CLASS(THandlerBase)
void THandlerBase::DeclareProperties(TPropertyList&) {}

// TOtherBase is non-empty and listed first, so the THandlerBase part of this object does not start
// at the object's own address. Calling through the event must therefore adjust the pointer.
class TMixedHandler : public TOtherBase, public THandlerBase {
  QM_CLASS(TMixedHandler, THandlerBase)
  explicit TMixedHandler(TComponent* AOwner) : THandlerBase(AOwner) {}
  // Overrides counts calls into this override, which lets the test tell that virtual dispatch
  // reached it. The body then forwards to the base, so Seen is filled as well.
  void Changed(TObject* Sender) override {
    ++Overrides;
    THandlerBase::Changed(Sender);
  }
  int Overrides = 0;

protected:
  ~TMixedHandler() override = default;
};
QM_IMPLEMENT_CLASS(TMixedHandler)
void TMixedHandler::DeclareProperties(TPropertyList&) {}

// The event is bound to a TMixedHandler pointer with a THandlerBase method. One call must both run
// the override (Overrides becomes 1) and record the sender in the base's Seen.
TEST(Event, BindsABaseClassMethodThroughADerivedObject) {
  TOwnedPtr<TMixedHandler> h(new TMixedHandler(nullptr));
  TNotifyEvent e(h.get(), &THandlerBase::Changed);
  e(h.get());
  EXPECT_EQ(h->Overrides, 1);
  EXPECT_EQ(h->Seen, (std::vector<TObject*>{h.get()}));
  // Data() is compared with the object converted to const TObject*. This checks that the event
  // stores the object's TObject part, not the raw derived address.
  EXPECT_EQ(e.Data(), static_cast<const TObject*>(h.get()));
  // Binding through an explicit THandlerBase pointer gives an equal event. Equality therefore does
  // not depend on the static type the object was bound through.
  EXPECT_TRUE(e == TNotifyEvent(static_cast<THandlerBase*>(h.get()), &THandlerBase::Changed));

  TNotifyMethodList list;
  list.Add(e);
  // Removal is asked with the derived pointer and still finds the entry, so lookup by object also
  // goes through the object's TObject part.
  list.RemoveAllMethodsOfObject(h.get());
  EXPECT_EQ(list.Count(), 0);
}

// The three recorders share one log, and each test starts with a fresh empty list.
class MethodList : public ::testing::Test {
protected:
  std::vector<std::string> log;
  TRecorder a{"a", &log}, b{"b", &log}, c{"c", &log};
  TMethodList<int> list;
};

// Add never checks for duplicates, and Contains uses the same equality as operator==.
TEST_F(MethodList, AddAppendsWithoutDuplicateCheck) {
  list.Add({&a, &TRecorder::First});
  list.Add({&a, &TRecorder::First});
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Contains({&a, &TRecorder::First}));
  EXPECT_FALSE(list.Contains({&a, &TRecorder::Second}));
}

// Remove searches from the newest entry. With [a, b, a] it drops index 2, leaving a then b.
// Removing an entry that is not in the list throws nothing and changes nothing.
TEST_F(MethodList, RemoveDeletesTheNewestEqualEntry) {
  list.Add({&a, &TRecorder::First});
  list.Add({&b, &TRecorder::First});
  list.Add({&a, &TRecorder::First});
  list.Remove({&a, &TRecorder::First});
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Item(0) == TIntEvent(&a, &TRecorder::First));
  EXPECT_TRUE(list.Item(1) == TIntEvent(&b, &TRecorder::First));
  list.Remove({&c, &TRecorder::First});  // not there: nothing
  EXPECT_EQ(list.Count(), 2);
}

// CallAll walks from the last index down to 0, so the newest handler runs first.
TEST_F(MethodList, CallAllCallsTheNewestFirst) {
  list.Add({&a, &TRecorder::First});
  list.Add({&b, &TRecorder::Second});
  list.Add({&c, &TRecorder::First});
  list.CallAll(3);
  EXPECT_EQ(log, (std::vector<std::string>{"c.First(3)", "b.Second(3)", "a.First(3)"}));
}

// Both entries of a are removed, whatever method they bind. b and c keep their relative order, and
// CallAll then runs c before b.
TEST_F(MethodList, RemoveAllMethodsOfObjectLeavesTheOthersInOrder) {
  list.Add({&a, &TRecorder::First});
  list.Add({&b, &TRecorder::First});
  list.Add({&a, &TRecorder::Second});
  list.Add({&c, &TRecorder::First});
  list.RemoveAllMethodsOfObject(&a);
  list.CallAll(0);
  EXPECT_EQ(log, (std::vector<std::string>{"c.First(0)", "b.First(0)"}));
}

// A handler that removes entries from the list it is called from.
struct TRemover {
  TMethodList<int>* List = nullptr;
  std::vector<TIntEvent> ToRemove;
  std::vector<std::string>* Log = nullptr;
  void Run(int) {
    Log->push_back("remover");
    for (const auto& m : ToRemove) List->Remove(m);
  }
};

// The list is [a, b, remover, c] and the walk starts at index 3 with c. At index 2 the remover
// drops itself and b, leaving [a, c]. The walk goes on to a only, so b is never called and c is
// not called a second time.
TEST_F(MethodList, AListThatShrinksDuringTheCallsIsWalkedSafely) {
  TRemover self{&list, {}, &log};
  list.Add({&a, &TRecorder::First});  // 0
  list.Add({&b, &TRecorder::First});  // 1: removed by the remover before it is reached
  list.Add({&self, &TRemover::Run});  // 2: removes itself and b
  list.Add({&c, &TRecorder::First});  // 3
  self.ToRemove = {TIntEvent(&self, &TRemover::Run), TIntEvent(&b, &TRecorder::First)};
  list.CallAll(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c.First(1)", "remover", "a.First(1)"}));
  EXPECT_EQ(list.Count(), 2);
}

// The list is [a, b, remover]. The remover runs at index 2 and removes a at index 0, so the list
// becomes [b, remover]. b, now at index 0, is still called exactly once, and the remover is not
// run again.
TEST_F(MethodList, AnEntryBelowTheCurrentOneRemovedDuringTheCallsIsNotCalledAndNoneTwice) {
  TRemover self{&list, {}, &log};
  list.Add({&a, &TRecorder::First});  // removed by the remover: the others shift down
  list.Add({&b, &TRecorder::First});
  list.Add({&self, &TRemover::Run});
  self.ToRemove = {TIntEvent(&a, &TRecorder::First)};
  list.CallAll(2);
  EXPECT_EQ(log, (std::vector<std::string>{"remover", "b.First(2)"}));
}

// The adder runs at index 1 and appends c.Second above the current position. The downward walk
// never reaches that new entry. On the next CallAll it is the newest entry, so it runs first.
TEST_F(MethodList, EntriesAddedDuringTheCallsWaitForTheNextCall) {
  struct TAdder {
    TMethodList<int>* List;
    TRecorder* Target;
    void Run(int) { List->Add({Target, &TRecorder::Second}); }
  } adder{&list, &c};
  list.Add({&a, &TRecorder::First});
  list.Add({&adder, &TAdder::Run});
  list.CallAll(4);
  EXPECT_EQ(log, (std::vector<std::string>{"a.First(4)"}));
  log.clear();
  list.CallAll(5);
  EXPECT_EQ(log.front(), "c.Second(5)");
}

// Equal entries are separate items in the list, so each one is called.
TEST_F(MethodList, DuplicateEntriesAreEachCalled) {
  list.Add({&a, &TRecorder::First});
  list.Add({&a, &TRecorder::First});
  list.CallAll(6);
  EXPECT_EQ(log, (std::vector<std::string>{"a.First(6)", "a.First(6)"}));
}

// The remover, at index 1, removes a and then itself. The walk ends without calling a, and the
// list ends empty.
TEST_F(MethodList, AHandlerMayEmptyTheWholeList) {
  TRemover self{&list, {}, &log};
  list.Add({&a, &TRecorder::First});
  list.Add({&self, &TRemover::Run});
  self.ToRemove = {TIntEvent(&a, &TRecorder::First), TIntEvent(&self, &TRemover::Run)};
  list.CallAll(1);
  EXPECT_EQ(log, (std::vector<std::string>{"remover"}));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
