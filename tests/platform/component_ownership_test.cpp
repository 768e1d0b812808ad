// TComponent ownership: the owned list keeps creation order, the owner frees the last created
// first, and a component freed on its own leaves its owner's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"

namespace {

// Log that TTracked destructors append to. SetUp points it at the fixture's vector and TearDown
// sets it back to null, so TTracked objects destroyed outside the fixture log nothing.
std::vector<std::string>* gFreed = nullptr;

// Takes its name in the constructor, so the order of frees can be read from the log. Its
// destructor is protected like TComponent's, so only Free() destroys it.
class TTracked : public TComponent {
  QM_CLASS(TTracked, TComponent)
  TTracked(TComponent* AOwner, const std::string& AName) : TComponent(AOwner) { SetName(AName); }

protected:
  // Name() still works here because this body runs before the base part is torn down.
  ~TTracked() override {
    if (gFreed) gFreed->push_back(Name());
  }
};
QM_IMPLEMENT_CLASS(TTracked)
void TTracked::DeclareProperties(TPropertyList&) {}

class ComponentOwnership : public ::testing::Test {
protected:
  void SetUp() override { gFreed = &freed; }
  void TearDown() override { gFreed = nullptr; }
  std::vector<std::string> freed;
};

// Names of the owned components, in the order ComponentList gives them.
std::vector<std::string> NamesOf(const TComponent* AOwner) {
  std::vector<std::string> r;
  for (TComponent* c : AOwner->ComponentList()) r.push_back(c->Name());
  return r;
}

// ComponentIndex is the position in the owner's list: 1 for the second one created, and -1 for a
// component without an owner.
TEST_F(ComponentOwnership, OwnedListKeepsCreationOrder) {
  TOwnedPtr<TTracked> root(new TTracked(nullptr, "Root"));
  auto* a = new TTracked(root.get(), "A");
  auto* b = new TTracked(root.get(), "B");
  auto* c = new TTracked(root.get(), "C");
  EXPECT_EQ(NamesOf(root.get()), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(root->ComponentCount(), 3);
  EXPECT_EQ(root->Components(0), a);
  EXPECT_EQ(root->Components(2), c);
  EXPECT_EQ(b->Owner(), root.get());
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(root->ComponentIndex(), -1);
}

// root is a raw pointer freed by hand, so the log can be checked after it is gone. Each owner's
// body logs first, then its components go from the newest: C, B, then A, whose body runs before A2
// and A1.
TEST_F(ComponentOwnership, OwnerFreesLastCreatedFirstAndItselfLast) {
  auto* root = new TTracked(nullptr, "Root");
  auto* a = new TTracked(root, "A");
  new TTracked(a, "A1");
  new TTracked(a, "A2");
  new TTracked(root, "B");
  new TTracked(root, "C");
  root->Free();
  // The owner's own destructor body runs before its components go.
  EXPECT_EQ(freed, (std::vector<std::string>{"Root", "C", "B", "A", "A2", "A1"}));
}

// Removing B keeps A and C in their creation order.
TEST_F(ComponentOwnership, ComponentFreedAloneLeavesItsOwner) {
  TOwnedPtr<TTracked> root(new TTracked(nullptr, "Root"));
  new TTracked(root.get(), "A");
  auto* b = new TTracked(root.get(), "B");
  new TTracked(root.get(), "C");
  b->Free();
  EXPECT_EQ(NamesOf(root.get()), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(root->FindComponent("B"), nullptr);
}

// With one component only index 0 is valid. The message repeats the rejected index, e.g. "List
// index (5) out of bounds".
TEST_F(ComponentOwnership, ComponentsOutsideTheListRaiseListIndexError) {
  TOwnedPtr<TTracked> root(new TTracked(nullptr, "Root"));
  new TTracked(root.get(), "A");
  for (int index : {-1, 1, 5}) {
    try {
      root->Components(index);
      FAIL() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index (" + std::to_string(index) + ") out of bounds");
    }
  }
}

// Matches are whole-name only: a prefix such as "Sierpinski" or the empty string finds nothing.
TEST_F(ComponentOwnership, FindComponentIgnoresLetterCase) {
  TOwnedPtr<TTracked> root(new TTracked(nullptr, "Root"));
  auto* ifs = new TTracked(root.get(), "SierpinskiIFS");
  EXPECT_EQ(root->FindComponent("sierpinskiifs"), ifs);
  EXPECT_EQ(root->FindComponent("SIERPINSKIIFS"), ifs);
  EXPECT_EQ(root->FindComponent("Sierpinski"), nullptr);
  EXPECT_EQ(root->FindComponent(""), nullptr);
}

// Inserting takes x out of its old owner's list. Inserting it again into the owner it already has
// adds no second entry.
TEST_F(ComponentOwnership, InsertComponentMovesAComponentToItsNewOwner) {
  TOwnedPtr<TTracked> first(new TTracked(nullptr, "First"));
  TOwnedPtr<TTracked> second(new TTracked(nullptr, "Second"));
  auto* x = new TTracked(first.get(), "X");
  second->InsertComponent(x);
  EXPECT_EQ(x->Owner(), second.get());
  EXPECT_EQ(first->ComponentCount(), 0);
  EXPECT_EQ(NamesOf(second.get()), (std::vector<std::string>{"X"}));
  second->InsertComponent(x);  // already there: stays once
  EXPECT_EQ(second->ComponentCount(), 1);
}

// The clash check ignores case across owners too ("X" against "x"). On refusal nothing moves and
// both counts stay 1.
TEST_F(ComponentOwnership, InsertComponentRefusesADuplicateNameAndKeepsTheOldOwner) {
  TOwnedPtr<TTracked> first(new TTracked(nullptr, "First"));
  TOwnedPtr<TTracked> second(new TTracked(nullptr, "Second"));
  auto* x = new TTracked(first.get(), "X");
  new TTracked(second.get(), "x");
  EXPECT_THROW(second->InsertComponent(x), EComponentError);
  EXPECT_EQ(x->Owner(), first.get());
  EXPECT_EQ(first->ComponentCount(), 1);
  EXPECT_EQ(second->ComponentCount(), 1);
}

// HandOver passes the object to InsertComponent. If that throws, the TOwnedPtr still owns the
// object and frees it, so only "x" shows in the log and "X" stays.
TEST_F(ComponentOwnership, HandOverGivesTheObjectToItsNewOwnerAndFreesWhatIsRefused) {
  TOwnedPtr<TTracked> owner(new TTracked(nullptr, "Owner"));
  TTracked* x = HandOver(TOwnedPtr<TTracked>(new TTracked(nullptr, "X")), owner.get(), &TComponent::InsertComponent);
  EXPECT_EQ(x->Owner(), owner.get());
  // A second "x" is refused: the owner keeps what it had, and the refused one is freed.
  EXPECT_THROW(HandOver(TOwnedPtr<TTracked>(new TTracked(nullptr, "x")), owner.get(), &TComponent::InsertComponent),
               EComponentError);
  EXPECT_EQ(freed, (std::vector<std::string>{"x"}));
  EXPECT_EQ(NamesOf(owner.get()), (std::vector<std::string>{"X"}));
}

// Removing from the wrong owner does nothing. After the real removal x is ownerless and must be
// freed by hand.
TEST_F(ComponentOwnership, RemoveComponentIgnoresAComponentOfAnotherOwner) {
  TOwnedPtr<TTracked> first(new TTracked(nullptr, "First"));
  TOwnedPtr<TTracked> second(new TTracked(nullptr, "Second"));
  auto* x = new TTracked(first.get(), "X");
  second->RemoveComponent(x);
  EXPECT_EQ(x->Owner(), first.get());
  first->RemoveComponent(x);
  EXPECT_EQ(x->Owner(), nullptr);
  EXPECT_EQ(first->ComponentCount(), 0);
  x->Free();
}

// DestroyComponents frees the components newest first and leaves the owner itself alive and empty.
TEST_F(ComponentOwnership, DestroyComponentsFreesTheOwnedOnesLastFirst) {
  TOwnedPtr<TTracked> root(new TTracked(nullptr, "Root"));
  new TTracked(root.get(), "A");
  new TTracked(root.get(), "B");
  root->DestroyComponents();
  EXPECT_EQ(freed, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(root->ComponentCount(), 0);
}

// Destruction goes through Free(): a bare delete does not compile.
static_assert(!std::is_destructible_v<TComponent>);
// The derived class redeclares its destructor protected, so it cannot be deleted directly either.
static_assert(!std::is_destructible_v<TTracked>);

}  // namespace
