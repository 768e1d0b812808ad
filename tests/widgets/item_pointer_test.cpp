// Object pointers kept in tree items: read back as kept, per column, under the one role.
#include <gtest/gtest.h>

#include <QTreeWidgetItem>

#include "widgets/ItemPointer.h"

namespace {

struct TThing {
  int Value = 0;
};

// Each column keeps its own pointer. A const object is stored and read back through the const
// type.
TEST(ItemPointer, APointerIsReadBackFromItsColumn) {
  TThing first{1}, second{2};
  const TThing constant{3};
  QTreeWidgetItem item;
  SetItemPointer(&item, &first);
  SetItemPointer(&item, &second, 1);
  SetItemPointer(&item, &constant, 2);
  EXPECT_EQ(ItemPointer<TThing>(&item), &first);
  EXPECT_EQ(ItemPointer<TThing>(&item, 1), &second);
  EXPECT_EQ(ItemPointer<const TThing>(&item, 2), &constant);
  // Column 0's pointer is stored under ItemPointerRole.
  EXPECT_TRUE(item.data(0, ItemPointerRole).isValid());
}

// A null item, an item never given a pointer and an explicitly stored nullptr all read back as
// nullptr.
TEST(ItemPointer, NoItemOrNoPointerGivesNull) {
  QTreeWidgetItem item;
  EXPECT_EQ(ItemPointer<TThing>(nullptr), nullptr);
  EXPECT_EQ(ItemPointer<TThing>(&item), nullptr);
  SetItemPointer<TThing>(&item, nullptr);
  EXPECT_EQ(ItemPointer<TThing>(&item), nullptr);
}

}  // namespace
