// TPersistentSelectionList: an ordered list of references to the edited objects.
#include <gtest/gtest.h>

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/PersistentSelectionList.h"

namespace {

// Three parentless components are held by TOwnedPtr, and each test gets new ones.
class SelectionList : public ::testing::Test {
protected:
  TOwnedPtr<TComponent> a{new TComponent(nullptr)}, b{new TComponent(nullptr)}, c{new TComponent(nullptr)};
};

// Add skips nullptr, so Count stays 2. When the list is empty, First returns nullptr. IndexOf
// gives -1 for an absent object, and an index past the end throws EListError.
TEST_F(SelectionList, KeepsTheObjectsInOrder) {
  TPersistentSelectionList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), nullptr);
  list.Add(a.get());
  list.Add(b.get());
  list.Add(nullptr);  // nil is no object
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), a.get());
  EXPECT_EQ(list.Items(1), b.get());
  EXPECT_EQ(list.First(), a.get());
  EXPECT_EQ(list.IndexOf(b.get()), 1);
  EXPECT_EQ(list.IndexOf(c.get()), -1);
  EXPECT_THROW(list.Items(2), EListError);
  list.Remove(a.get());
  EXPECT_EQ(list.First(), b.get());
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// Equality needs the same objects in the same order and the same count. Each case is checked both
// ways and through operator==, and two empty lists are equal.
TEST_F(SelectionList, IsEqualMeansTheSameObjectsInTheSameOrder) {
  TPersistentSelectionList ab{a.get(), b.get()};
  struct {
    TPersistentSelectionList Other;
    bool Equal;
  } cases[] = {
      {{a.get(), b.get()}, true},
      {{b.get(), a.get()}, false},
      {{a.get()}, false},
      {{a.get(), b.get(), c.get()}, false},
      {{}, false},
  };
  for (const auto& x : cases) {
    EXPECT_EQ(ab.IsEqual(x.Other), x.Equal);
    EXPECT_EQ(x.Other.IsEqual(ab), x.Equal);
    EXPECT_EQ(ab == x.Other, x.Equal);
  }
  EXPECT_TRUE(TPersistentSelectionList().IsEqual(TPersistentSelectionList()));
}

// Assign replaces the old contents, so c is gone. Adding to source afterwards changes neither
// assigned nor copy.
TEST_F(SelectionList, AssignAndCopiesAreIndependentCopies) {
  TPersistentSelectionList source{a.get(), b.get()};
  TPersistentSelectionList assigned{c.get()};
  assigned.Assign(source);
  TPersistentSelectionList copy = source;
  source.Add(c.get());
  EXPECT_TRUE(assigned.IsEqual(TPersistentSelectionList{a.get(), b.get()}));
  EXPECT_TRUE(copy.IsEqual(assigned));
  EXPECT_EQ(source.Count(), 3);
}

}  // namespace
