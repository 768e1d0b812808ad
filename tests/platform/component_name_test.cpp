// The component name setter: identifiers only, no keywords of the document text, no two
// components of one owner whose names differ only in letter case.
#include <gtest/gtest.h>

#include <string>

#include "platform/Component.h"
#include "platform/Exceptions.h"

namespace {

struct NameCase {
  const char* Name;
  bool Valid;
};

class ComponentNameValidity : public ::testing::TestWithParam<NameCase> {};

// Each row either replaces the name "Before" or must be refused. A refused name must throw
// EComponentError with the name in quotes and leave "Before" in place. Setting "Before" first is
// what makes the unchanged-name check mean anything.
TEST_P(ComponentNameValidity, SetterAcceptsIdentifiersAndRefusesTheRest) {
  const NameCase& c = GetParam();
  // The owner's TOwnedPtr frees comp along with the owner, so comp is never freed on its own.
  TOwnedPtr<TComponent> owner(new TComponent(nullptr));
  auto* comp = new TComponent(owner.get());
  comp->SetName("Before");
  if (c.Valid) {
    comp->SetName(c.Name);
    EXPECT_EQ(comp->Name(), c.Name);
    return;
  }
  try {
    comp->SetName(c.Name);
    // FAIL() is fatal and returns at once, so for a wrongly accepted name the check of "Before"
    // below does not run.
    FAIL() << "accepted " << c.Name;
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), std::string("\"") + c.Name + "\" is not a valid component name");
  }
  EXPECT_EQ(comp->Name(), "Before");
}

// Keywords are refused in any letter case ("end", "END", "InHerited", "Nil"). Names that only
// start with or contain one, like "Ending" and "nil1", pass. Also refused: the empty name, a
// leading digit ("1abc", "3DGLScene"), a space, dot or hyphen, and the escaped byte string.
INSTANTIATE_TEST_SUITE_P(Names, ComponentNameValidity,
                         ::testing::Values(NameCase{"Foo", true}, NameCase{"_x1", true}, NameCase{"IFS12", true},
                                           NameCase{"a_b_C", true}, NameCase{"", false}, NameCase{"Ending", true},
                                           NameCase{"nil1", true}, NameCase{"1abc", false}, NameCase{"a b", false},
                                           NameCase{"a.b", false}, NameCase{"a-b", false}, NameCase{"3DGLScene", false},
                                           NameCase{"\xc3\xa4", false}, NameCase{"end", false}, NameCase{"END", false},
                                           NameCase{"object", false}, NameCase{"Object", false},
                                           NameCase{"inherited", false}, NameCase{"InHerited", false},
                                           NameCase{"inline", false}, NameCase{"INLINE", false}, NameCase{"nil", false},
                                           NameCase{"Nil", false}));

// A refused rename must raise the duplicate message and keep the name the component had before.
void ExpectDuplicate(TComponent* AComponent, const std::string& ANewName) {
  const std::string before = AComponent->Name();
  try {
    AComponent->SetName(ANewName);
    FAIL() << "accepted " << ANewName;
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "Duplicate name: A component named \"" + ANewName + "\" already exists");
  }
  EXPECT_EQ(AComponent->Name(), before);
}

// "Foo", "FOO" and "foo" all clash with sibling "Foo", because the check between siblings ignores
// letter case.
TEST(ComponentName, DuplicateAmongSiblingsIsRefusedWhateverTheLetterCase) {
  TOwnedPtr<TComponent> owner(new TComponent(nullptr));
  auto* a = new TComponent(owner.get());
  auto* b = new TComponent(owner.get());
  a->SetName("Foo");
  b->SetName("Bar");
  ExpectDuplicate(b, "Foo");
  ExpectDuplicate(b, "FOO");
  ExpectDuplicate(b, "foo");
}

// The component's own name does not count as a clash. The lookup afterwards also ignores case,
// finding "foo" as "FOO".
TEST(ComponentName, RenamingToAnotherLetterCaseOfTheOwnNameIsAllowed) {
  TOwnedPtr<TComponent> owner(new TComponent(nullptr));
  auto* a = new TComponent(owner.get());
  a->SetName("Foo");
  a->SetName("foo");
  EXPECT_EQ(a->Name(), "foo");
  EXPECT_EQ(owner->FindComponent("FOO"), a);
}

TEST(ComponentName, FindComponentFollowsRenamesRemovalsAndDestruction) {
  TOwnedPtr<TComponent> owner(new TComponent(nullptr));
  auto* a = new TComponent(owner.get());
  a->SetName("Alpha");
  a->SetName("Beta");
  EXPECT_EQ(owner->FindComponent("alpha"), nullptr);
  EXPECT_EQ(owner->FindComponent("BETA"), a);
  auto* b = new TComponent(owner.get());
  b->SetName("Alpha");  // the old name is free again
  EXPECT_EQ(owner->FindComponent("Alpha"), b);
  // RemoveComponent detaches a, so "Beta" is no longer found while a is still alive. Being
  // ownerless, a must then be freed by hand.
  owner->RemoveComponent(a);
  EXPECT_EQ(owner->FindComponent("Beta"), nullptr);
  a->Free();
  // b, freed on its own, leaves its owner's list, so "Alpha" is free again for c.
  b->Free();
  EXPECT_EQ(owner->FindComponent("Alpha"), nullptr);
  auto* c = new TComponent(owner.get());
  c->SetName("Alpha");
  EXPECT_EQ(owner->FindComponent("alpha"), c);
}

// Uniqueness is checked only among one owner's components. Ownerless components never clash.
TEST(ComponentName, ComponentsOfDifferentOwnersOrWithoutOwnerMayShareNames) {
  TOwnedPtr<TComponent> first(new TComponent(nullptr));
  TOwnedPtr<TComponent> second(new TComponent(nullptr));
  auto* a = new TComponent(first.get());
  auto* b = new TComponent(second.get());
  a->SetName("Same");
  b->SetName("Same");
  TOwnedPtr<TComponent> loose1(new TComponent(nullptr)), loose2(new TComponent(nullptr));
  loose1->SetName("Same");
  loose2->SetName("Same");
  EXPECT_EQ(loose2->Name(), "Same");
}

// Two unnamed siblings do not count as duplicates. An empty name can be kept, but setting it on a
// named component throws and keeps the old name.
TEST(ComponentName, UnnamedSiblingsAreAllowedButANameCannotBeCleared) {
  TOwnedPtr<TComponent> owner(new TComponent(nullptr));
  auto* a = new TComponent(owner.get());
  auto* b = new TComponent(owner.get());
  EXPECT_EQ(a->Name(), "");
  EXPECT_EQ(b->Name(), "");
  b->SetName("");  // the name it has: nothing to do
  a->SetName("Foo");
  EXPECT_THROW(a->SetName(""), EComponentError);
  EXPECT_EQ(a->Name(), "Foo");
  EXPECT_EQ(owner->FindComponent("Foo"), a);
  // Renaming a away from "Foo" frees that name for b.
  a->SetName("Bar");
  b->SetName("Foo");  // the old name is free again
  EXPECT_EQ(b->Name(), "Foo");
}

}  // namespace
