/*
 * Checks the text writer against a fixed document. MakeDocument builds a data module with two
 * named things, an unnamed TTestOther and values of every kind, and kDocumentText is its exact
 * expected text, line breaks and trailing blanks included. The same text is read back and written
 * again to prove a round trip, through strings and through streams, and a stream already failed
 * must raise EWriteError. Further tests fix which values are left out, how references outside the
 * root or to unnamed components are written, and how strings and data blocks are escaped and
 * wrapped.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/DataModule.h"
#include "platform/Exceptions.h"
#include "platform/Streaming.h"
#include "streaming_test_classes.h"

namespace {

// A document with every kind of stored value.
TOwnedPtr<TDataModule> MakeDocument() {
  TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
  root->SetOldCreateOrder(true);
  root->SetHorizontalOffset(5);
  // Children are written in creation order: First, Second, then the unnamed TTestOther.
  auto* first = new TTestThing(root.get());
  first->SetName("First");
  auto* second = new TTestThing(root.get());
  second->SetName("Second");
  new TTestOther(root.get());
  first->SetTag(3);
  first->SetCount(7);
  first->SetRatio(0.5f);
  first->FEnabled = false;
  first->FShape = tsSquare;
  // The quote is doubled inside quotes and the CR LF pair comes out as #13#10 between quoted
  // parts.
  first->FCaption = "It's\r\nok";
  first->FBuddy = second;
  // A reference to the root itself is written as Owner.
  first->FOther = root.get();
  // The first item refers to Second; the second refers to nothing and is written with no property
  // lines.
  static_cast<TTestRefItem*>(first->Items()->Add())->SetComponent(second);
  first->Items()->Add();
  first->Point()->SetValues(1, 0, 0, 1);
  first->SetDesignLeft(10);
  first->SetDesignTop(20);
  // 40 bytes are more than the 32 written per line, so the block wraps onto a second line of 8.
  for (uint8_t i = 0; i < 40; ++i) first->FBlob.push_back(i);
  return root;
}

// Limit appears because Count 7 is above 5; the lines opening Items and closing the first item end
// in four blanks, which the byte comparison depends on.
const char* const kDocumentText =
    "object TDataModule\r\n"
    "  OldCreateOrder = True\r\n"
    "  Height = 0\r\n"
    "  HorizontalOffset = 5\r\n"
    "  Width = 0\r\n"
    "  object First: TTestThing\r\n"
    "    Tag = 3\r\n"
    "    Count = 7\r\n"
    "    Ratio = 0.5\r\n"
    "    Enabled = False\r\n"
    "    Shape = tsSquare\r\n"
    "    Caption = 'It''s'#13#10'ok'\r\n"
    "    Limit = 0\r\n"
    "    Buddy = Second\r\n"
    "    Other = Owner\r\n"
    "    Items = <    \r\n"
    "      item\r\n"
    "        Component = Second\r\n"
    "      end    \r\n"
    "      item\r\n"
    "      end>\r\n"
    "    Point.Coordinates = {\r\n"
    "      0000803F00000000000000000000803F\r\n"
    "    }\r\n"
    "    left = 10\r\n"
    "    top = 20\r\n"
    "    Blob = {\r\n"
    "      000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n"
    "      2021222324252627\r\n"
    "    }\r\n"
    "  end\r\n"
    "  object Second: TTestThing\r\n"
    "    Ratio = 1\r\n"
    "    Items = <>\r\n"
    "  end\r\n"
    "  object TTestOther\r\n"
    "  end\r\n"
    "end\r\n";

TEST(StreamingWriter, WritesEveryKindOfValueByteForByte) {
  auto root = MakeDocument();
  // Both writer entry points must give the identical text.
  EXPECT_EQ(WriteComponentAsText(root.get()), kDocumentText);
  std::ostringstream stream;
  WriteComponentAsTextToStream(stream, root.get());
  EXPECT_EQ(stream.str(), kDocumentText);
}

TEST(StreamingWriter, ReadsBackToAnIdenticalTextAndObjects) {
  TOwnedPtr<TComponent> root(ReadComponentFromTextStream(kDocumentText, FindTestClass));
  EXPECT_EQ(WriteComponentAsText(root.get()), kDocumentText);
  ASSERT_EQ(root->ComponentCount(), 3);
  auto* first = static_cast<TTestThing*>(root->Components(0));
  auto* second = static_cast<TTestThing*>(root->Components(1));
  EXPECT_EQ(first->FBuddy, second);
  EXPECT_EQ(first->FOther, root.get());
  EXPECT_EQ(first->FCaption, "It's\r\nok");
  EXPECT_EQ(first->Point()->Value(0), 1.0f);
  EXPECT_EQ(first->FBlob.size(), 40u);
  ASSERT_EQ(first->Items()->Count(), 2);
  EXPECT_EQ(first->Items()->Item(0)->Component(), second);
  EXPECT_EQ(first->Items()->Item(1)->Component(), nullptr);
  EXPECT_EQ(second->Items()->Count(), 0);
  // Reading back must leave neither the loading nor the reading state flag set on the root or its
  // children.
  EXPECT_EQ(root->ComponentState() & (csLoading | csReading), 0u);
  EXPECT_EQ(first->ComponentState() & (csLoading | csReading), 0u);
}

TEST(StreamingWriter, StreamsInAndOut) {
  std::istringstream in(kDocumentText);
  TOwnedPtr<TComponent> root(ReadComponentFromTextStream(in, FindTestClass));
  std::ostringstream out;
  WriteComponentAsTextToStream(out, root.get());
  EXPECT_EQ(out.str(), kDocumentText);
  // A stream already in a failed state makes the write raise EWriteError.
  std::ostringstream failed;
  failed.setstate(std::ios::badbit);
  EXPECT_THROW(WriteComponentAsTextToStream(failed, root.get()), EWriteError);
}

TEST(StreamingWriter, ValuesAtTheirDefaultOrNotStoredAreLeftOut) {
  TOwnedPtr<TTestThing> thing(new TTestThing(nullptr));
  // Count 0, Scale 1, Enabled True, Shape tsRound are defaults; Caption and Limit are stored
  // only when set / when Count > 5; Ratio has no default and is always written.
  EXPECT_EQ(WriteComponentAsText(thing.get()),
            "object TTestThing\r\n"
            "  Ratio = 1\r\n"
            "  Items = <>\r\n"
            "end\r\n");
  thing->FScale = 2;
  thing->SetCount(6);
  thing->FLimit = -4;
  EXPECT_EQ(WriteComponentAsText(thing.get()),
            "object TTestThing\r\n"
            "  Count = 6\r\n"
            "  Ratio = 1\r\n"
            "  Scale = 2\r\n"
            "  Limit = -4\r\n"
            "  Items = <>\r\n"
            "end\r\n");
}

// A reference to a component owned by another is written as its owner's name, a dot and its own
// name, and one to a component without an owner as its name followed by .Owner. Sub is not written
// as a block, being owned by A rather than by the root.
TEST(StreamingWriter, ReferencesOutsideTheRootAndUnnamedTargets) {
  TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
  auto* a = new TTestThing(root.get());
  a->SetName("A");
  auto* sub = new TTestThing(a);
  sub->SetName("Sub");
  TOwnedPtr<TTestThing> loose(new TTestThing(nullptr));
  loose->SetName("Loose");
  auto* unnamed = new TTestThing(root.get());
  a->FBuddy = sub;
  a->FOther = loose.get();
  unnamed->FBuddy = unnamed;  // a target without a name is not written
  EXPECT_EQ(WriteComponentAsText(root.get()),
            "object TDataModule\r\n"
            "  Height = 0\r\n"
            "  Width = 0\r\n"
            "  object A: TTestThing\r\n"
            "    Ratio = 1\r\n"
            "    Buddy = A.Sub\r\n"
            "    Other = Loose.Owner\r\n"
            "    Items = <>\r\n"
            "  end\r\n"
            "  object TTestThing\r\n"
            "    Ratio = 1\r\n"
            "    Items = <>\r\n"
            "  end\r\n"
            "end\r\n");
}

// Bytes below a blank become # codes outside quotes, each quote inside quotes is doubled, a zero
// byte becomes #0 and the byte above 127 stays literal in quotes; 32 bytes fill exactly one line
// of the data block.
TEST(StreamingWriter, StringsAndDataBlocksAtTheirEdges) {
  TOwnedPtr<TTestThing> thing(new TTestThing(nullptr));
  thing->FCaption = std::string("\x01", 1) + "''" + std::string(1, '\0') + "\xE9";
  thing->FBlob.assign(32, 0xAB);
  EXPECT_EQ(WriteComponentAsText(thing.get()),
            "object TTestThing\r\n"
            "  Ratio = 1\r\n"
            "  Caption = #1''''''#0'\xE9'\r\n"
            "  Items = <>\r\n"
            "  Blob = {\r\n"
            "    ABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABAB\r\n"
            "  }\r\n"
            "end\r\n");
}

}  // namespace
