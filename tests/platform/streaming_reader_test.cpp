/*
 * Exercises ReadComponentFromTextStream on textual component documents built from the test
 * classes. Read wraps the returned root in an owning pointer and ReadError turns any Exception
 * into its message, returning "(no error)" when reading succeeds. The error tables check each
 * message and, through the TTestThing Live and Created counters, that a failed read leaves no
 * object alive. Other tests cover reference resolution after all blocks are read, renaming of
 * repeated names, case-insensitivity, block kinds, trailing text after the root and the bounds on
 * size, nesting and counts, including narrower bounds set through a TTextLimitsScope.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/DataModule.h"
#include "platform/Exceptions.h"
#include "platform/Streaming.h"
#include "platform/StreamingParser.h"
#include "streaming_test_classes.h"

namespace {

// Taking ownership of the root means the whole tree is freed when the pointer goes, even when an
// assertion ends the test early.
TOwnedPtr<TComponent> Read(const std::string& AText) {
  return TOwnedPtr<TComponent>(ReadComponentFromTextStream(AText, FindTestClass));
}

// On success the temporary owning pointer frees the tree at once, so this path also releases what
// it read before returning the marker text.
std::string ReadError(const std::string& AText) {
  try {
    Read(AText);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

// Children keep the order of their object blocks, so AIndex counts blocks from the top.
TTestThing* Thing(const TOwnedPtr<TComponent>& ARoot, int AIndex) {
  return static_cast<TTestThing*>(ARoot->Components(AIndex));
}

// The document around one block of children.
std::string Doc(const std::string& AChildren) { return "object TDataModule\r\n" + AChildren + "end\r\n"; }

// A's Buddy names B before B's block is read, so references are resolved only once the whole
// document is in. A name that matches nothing leaves the field null instead of raising, nil clears
// it, and Owner names the root.
TEST(StreamingReader, ForwardReferencesUnknownNamesAndNil) {
  auto root =
      Read(Doc("  object A: TTestThing\r\n"
               "    Buddy = B\r\n"
               "    Other = NoSuchThing\r\n"
               "    Items = <\r\n"
               "      item\r\n"
               "        Component = B\r\n"
               "      end\r\n"
               "      item\r\n"
               "        Component = Missing\r\n"
               "      end>\r\n"
               "  end\r\n"
               "  object B: TTestThing\r\n"
               "    Buddy = nil\r\n"
               "    Other = Owner\r\n"
               "  end\r\n"));
  TTestThing* a = Thing(root, 0);
  TTestThing* b = Thing(root, 1);
  EXPECT_EQ(a->FBuddy, b);
  EXPECT_EQ(a->FOther, nullptr);
  EXPECT_EQ(a->Items()->Item(0)->Component(), b);
  EXPECT_EQ(a->Items()->Item(1)->Component(), nullptr);
  EXPECT_EQ(b->FBuddy, nullptr);
  EXPECT_EQ(b->FOther, root.get());
}

// A child really named Owner is preferred over the root, letter case ignored; a dotted name into a
// component with no such child resolves to null.
TEST(StreamingReader, AComponentNamedOwnerWinsOverTheRoot) {
  auto root =
      Read(Doc("  object A: TTestThing\r\n"
               "    Other = owner\r\n"
               "    Buddy = A.Sub\r\n"
               "  end\r\n"
               "  object Owner: TTestThing\r\n"
               "  end\r\n"));
  EXPECT_EQ(Thing(root, 0)->FOther, root->Components(1));
  EXPECT_EQ(Thing(root, 0)->FBuddy, nullptr);
}

TEST(StreamingReader, RepeatedNamesAreMadeUniqueAndReferencesNameTheFirst) {
  auto root =
      Read(Doc("  object Foo: TTestThing\r\n  end\r\n"
               "  object Foo: TTestThing\r\n  end\r\n"
               "  object foo: TTestThing\r\n  end\r\n"
               "  object Foo1: TTestThing\r\n  end\r\n"
               "  object A9: TTestThing\r\n  end\r\n"
               "  object A9: TTestThing\r\n  end\r\n"
               "  object B009: TTestThing\r\n  end\r\n"
               "  object B009: TTestThing\r\n  end\r\n"
               "  object TTestThing\r\n    Buddy = FOO\r\n  end\r\n"));
  // Names are collected in child order, the unnamed last block giving an empty string.
  std::vector<std::string> names;
  for (TComponent* c : root->ComponentList()) names.push_back(c->Name());
  // A repeated name loses its trailing number, and counting starts one above that number, skipping
  // names already in use regardless of case: the second Foo becomes Foo1, foo becomes foo2 because
  // Foo1 is taken, the later Foo1 becomes Foo3, A9 becomes A10 and B009 becomes B10.
  EXPECT_EQ(names, (std::vector<std::string>{"Foo", "Foo1", "foo2", "Foo3", "A9", "A10", "B009", "B10", ""}));
  // The reference FOO resolves to the first block of that name, not to a renamed copy.
  EXPECT_EQ(Thing(root, 8)->FBuddy, root->Components(0));
}

// The first of 3000 blocks keeps the bare name and each later one takes the next suffix, so the
// last is Foo2999.
TEST(StreamingReader, ManyBlocksOfOneNameStayFast) {
  std::string children;
  for (int i = 0; i < 3000; ++i) children += "  object Foo: TTestThing\r\n  end\r\n";
  auto root = Read(Doc(children));
  EXPECT_EQ(root->Components(2999)->Name(), "Foo2999");
}

// Keywords, class names, property names, enum and boolean words, nil and references are all
// matched without case, while a component keeps its name as spelled in its block.
TEST(StreamingReader, LetterCaseIsIgnoredEverywhere) {
  auto root = Read(
      "OBJECT tdatamodule\r\n"
      "  HEIGHT = 3\r\n"
      "  oldcreateorder = TRUE\r\n"
      "  Object First: TTESTTHING\r\n"
      "    SHAPE = TSSQUARE\r\n"
      "    enabled = false\r\n"
      "    buddy = FIRST\r\n"
      "    OTHER = NIL\r\n"
      "    POINT.coordinates = {0000803F00000000000000000000803F}\r\n"
      "    ITEMS = <\r\n"
      "      ITEM\r\n"
      "        component = first\r\n"
      "      END>\r\n"
      "  END\r\n"
      "End\r\n");
  auto* dm = static_cast<TDataModule*>(root.get());
  EXPECT_EQ(dm->DesignHeight(), 3);
  EXPECT_TRUE(dm->OldCreateOrder());
  TTestThing* first = Thing(root, 0);
  EXPECT_EQ(first->Name(), "First");
  EXPECT_EQ(first->FShape, tsSquare);
  EXPECT_FALSE(first->FEnabled);
  EXPECT_EQ(first->FBuddy, first);
  EXPECT_EQ(first->Items()->Item(0)->Component(), first);
  EXPECT_EQ(first->Point()->Value(0), 1.0f);
  EXPECT_EQ(first->Point()->Value(3), 1.0f);
}

// Both the multi-line and the one-line form of an empty block give an empty byte vector, not an
// error.
TEST(StreamingReader, AnEmptyDataBlockIsAnEmptyValue) {
  for (const char* block : {"{\r\n  }", "{}"}) {
    auto root = Read(std::string("object TTestThing\r\n  Blob = ") + block + "\r\nend\r\n");
    EXPECT_TRUE(static_cast<TTestThing*>(root.get())->FBlob.empty()) << block;
  }
}

// Ratio is set twice, so FRatioSets of 2 shows each line goes through SetRatio, with the later
// line winning. Integers, including the hexadecimal $10, are accepted for a Single.
TEST(StreamingReader, SinglesAcceptIntegersAndLinesApplyInFileOrderThroughTheAccessors) {
  auto root = Read(
      "object TTestThing\r\n"
      "  Ratio = 90\r\n"
      "  Scale = $10\r\n"
      "  Ratio = -2.5E-1\r\n"
      "  Point.X = 7\r\n"
      "end\r\n");
  auto* thing = static_cast<TTestThing*>(root.get());
  EXPECT_EQ(thing->FRatio, -0.25f);
  EXPECT_EQ(thing->FRatioSets, 2);
  EXPECT_EQ(thing->FScale, 16.0f);
  EXPECT_EQ(thing->Point()->X(), 7.0f);
  // Reassigning the owning pointer frees the first tree before the second read is checked.
  root = Read("object TTestThing\r\n  Ratio = 90\r\nend\r\n");
  EXPECT_EQ(static_cast<TTestThing*>(root.get())->FRatio, 90.0f);
}

// The second Items line replaces the first list: one item with no reference remains, not three.
TEST(StreamingReader, ACollectionIsEmptiedBeforeItIsFilledAgain) {
  auto root =
      Read(Doc("  object A: TTestThing\r\n"
               "    Items = <\r\n"
               "      item\r\n"
               "        Component = A\r\n"
               "      end\r\n"
               "      item\r\n"
               "        Component = A\r\n"
               "      end>\r\n"
               "    Items = <\r\n"
               "      item\r\n"
               "      end>\r\n"
               "  end\r\n"));
  TTestThing* a = Thing(root, 0);
  ASSERT_EQ(a->Items()->Count(), 1);
  EXPECT_EQ(a->Items()->Item(0)->Component(), nullptr);
}

// inherited and inline blocks are read like object blocks, and the bracketed number after a class
// name is accepted while A still comes first.
TEST(StreamingReader, OtherBlockKindsAndPositions) {
  auto root = Read(
      "inherited TDataModule\r\n"
      "  object A: TTestThing [3]\r\n"
      "  end\r\n"
      "  inline B: TTestThing\r\n"
      "    object C: TTestThing\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n");
  ASSERT_EQ(root->ComponentCount(), 3);
  EXPECT_EQ(root->Components(0)->Name(), "A");
  EXPECT_EQ(root->Components(1)->Name(), "B");
  // A nested block is owned by the root and written back as one of its children.
  EXPECT_EQ(root->Components(2)->Name(), "C");
  EXPECT_EQ(root->Components(2)->Owner(), root.get());
}

// The optional third argument is set as the root's owner, and the root keeps the name from its
// block.
TEST(StreamingReader, AnOwnerForTheRoot) {
  TOwnedPtr<TComponent> owner(new TComponent(nullptr));
  TComponent* root = ReadComponentFromTextStream("object R: TTestThing\r\nend\r\n", FindTestClass, owner.get());
  EXPECT_EQ(root->Owner(), owner.get());
  EXPECT_EQ(root->Name(), "R");
}

// A document and the exact message reading it must raise.
struct TErrorCase {
  const char* Text;
  const char* Message;
};

// Syntax errors: nothing is created. Reading errors: what was created is freed again.
const TErrorCase kErrorCases[] = {
    {"object\r\n", "Identifier expected on line 2"},
    {"object TTestThing\r\n  Count 5\r\nend\r\n", "\"=\" expected on line 2"},
    {"thing TTestThing\r\nend\r\n", "INLINE expected on line 1"},
    {"object TDataModule\r\n  object A: TTestThing\r\n  end\r\n", "INLINE expected on line 4"},
    {"object TTestThing\r\n  Items = <\r\n    thing\r\n  >\r\nend\r\n", "item expected on line 3"},
    {"object TTestThing\r\n  Count = Object\r\nend\r\n", "Value expected, but Object found on line 2"},
    {"object TTestThing\r\n  Count = ;\r\nend\r\n", "Invalid Property on line 2"},
    {"object TTestThing\r\n  Count =\r\n", "Invalid Property on line 3"},
    {"object TTestThing\r\n  Caption = 'abc\r\nend\r\n", "Invalid string constant on line 2"},
    {"object TTestThing\r\n  Caption = #300\r\nend\r\n", "Invalid string constant on line 2"},
    {"object TTestThing\r\n  Blob = {\r\n    00\r\n    0G\r\n  }\r\nend\r\n", "Invalid binary value on line 4"},
    {"object TTestThing\r\n  Blob = {0}\r\nend\r\n", "Invalid binary value on line 2"},
    {"object TTestThing\r\n  Caption = 'a' + 5\r\nend\r\n", "String expected on line 2"},
    {"object A: TTestThing [x]\r\nend\r\n", "Integer expected on line 1"},
    {"object A: TTestThing [1 x\r\nend\r\n", "\"]\" expected on line 1"},
    {"object TTestThing\r\n  Count = [a b]\r\nend\r\n", "\",\" expected on line 2"},
    {"object TTestThing\r\n  Count = [a, 1]\r\nend\r\n", "Identifier expected on line 2"},
    {"object TTestThing\r\n  Point. = 1\r\nend\r\n", "Identifier expected on line 2"},
    {"object TNoSuch\r\nend\r\n", "Class \"TNoSuch\" not found"},
    {"object TDataModule\r\n  object A: TNope\r\n  end\r\nend\r\n", "Class \"TNope\" not found"},
    {"object TDataModule\r\n  object A: TTestRefItem\r\n  end\r\nend\r\n", "Class \"TTestRefItem\" not found"},
    {"object A: TTestThing\r\n  Colour = 1\r\nend\r\n", "Error reading A.Colour: Unknown property: \"Colour\""},
    {"object TTestThing\r\n  Colour = 1\r\nend\r\n", "Error reading TTestThing.Colour: Unknown property: \"Colour\""},
    {"object A: TTestThing\r\n  Count = 1.5\r\nend\r\n", "Error reading A.Count: Invalid value for property"},
    {"object A: TTestThing\r\n  Count = Foo\r\nend\r\n", "Error reading A.Count: Invalid value for property"},
    {"object A: TTestThing\r\n  Count = 2147483648\r\nend\r\n", "Error reading A.Count: Invalid value for property"},
    {"object A: TTestThing\r\n  Tag = -2147483649\r\nend\r\n", "Error reading A.Tag: Invalid value for property"},
    {"object A: TTestThing\r\n  Count = $100000000\r\nend\r\n", "Error reading A.Count: Invalid value for property"},
    {"object A: TTestThing\r\n  left = 99999999999\r\nend\r\n", "Error reading A.left: Invalid value for property"},
    {"object A: TTestThing\r\n  Shape = tsHexagon\r\nend\r\n", "Error reading A.Shape: Invalid value for property"},
    {"object A: TTestThing\r\n  Enabled = 1\r\nend\r\n", "Error reading A.Enabled: Invalid value for property"},
    {"object A: TTestThing\r\n  Caption = 5\r\nend\r\n", "Error reading A.Caption: Invalid value for property"},
    {"object A: TTestThing\r\n  Ratio = 1e39\r\nend\r\n", "Error reading A.Ratio: Invalid value for property"},
    {"object A: TTestThing\r\n  Ratio = 1-2\r\nend\r\n", "Error reading A.Ratio: Invalid value for property"},
    {"object A: TTestThing\r\n  Ratio = A\r\nend\r\n", "Error reading A.Ratio: Invalid value for property"},
    {"object A: TTestThing\r\n  Buddy = 5\r\nend\r\n", "Error reading A.Buddy: Invalid value for property"},
    {"object A: TTestThing\r\n  Items = 5\r\nend\r\n", "Error reading A.Items: Invalid value for property"},
    {"object A: TTestThing\r\n  Point = (1 2)\r\nend\r\n", "Error reading A.Point: Invalid value for property"},
    {"object A: TTestThing\r\n  Point.Coordinates = 5\r\nend\r\n",
     "Error reading A.Point.Coordinates: Invalid value for property"},
    // A block its accessor refuses for its size.
    {"object A: TTestThing\r\n  Point.Coordinates = {\r\n  }\r\nend\r\n",
     "Error reading A.Point.Coordinates: Invalid value for property"},
    {"object TDataModule\r\n  object A: TTestThing\r\n    Point.Coordinates = {0000803F}\r\n  end\r\nend\r\n",
     "Error reading A.Point.Coordinates: Invalid value for property"},
    {"object A: TTestThing\r\n  Count.Foo = 1\r\nend\r\n", "Error reading A.Count.Foo: Invalid property path"},
    {"object A: TTestThing\r\n  Buddy.Tag = 1\r\nend\r\n", "Error reading A.Buddy.Tag: Invalid property path"},
    {"object A: TTestThing\r\n  Point.Z = 1\r\nend\r\n", "Error reading A.Point.Z: Unknown property: \"Z\""},
    {"object A: TTestThing\r\n  Nope.X = 1\r\nend\r\n", "Error reading A.Nope.X: Unknown property: \"Nope\""},
    {"object A: TTestThing\r\n  Count = -1\r\nend\r\n", "Error reading A.Count: Count must not be negative"},
    {"object A: TTestThing\r\n  Items = <\r\n    item\r\n      Colour = 1\r\n    end>\r\nend\r\n",
     "Error reading TTestRefItem.Colour: Unknown property: \"Colour\""},
    {"object TDataModule\r\n  object A: TTestThing\r\n    Buddy = O\r\n  end\r\n  object O: TTestOther\r\n  "
     "end\r\nend\r\n",
     "Error reading A.Buddy: Cannot assign a TTestOther to a property of type TTestThing"},
    {"object TDataModule\r\n  object A: TTestThing\r\n    Items = <\r\n      item\r\n        Component = O\r\n"
     "      end>\r\n  end\r\n  object O: TTestOther\r\n  end\r\nend\r\n",
     "Cannot assign a TTestOther because the Component reference is restricted to TTestThing"},
    {"object TDataModule\r\n  object End: TTestThing\r\n  end\r\nend\r\n", "\"End\" is not a valid component name"},
};

class StreamingReaderError : public ::testing::TestWithParam<TErrorCase> {};

// Counters are compared with their values just before the read, so the check holds whatever
// earlier tests left; Live must return to its start for every case, and Created must stay
// unchanged for the parser messages that carry a line number.
TEST_P(StreamingReaderError, RaisesTheMessageAndLeavesNothingBehind) {
  int live = TTestThing::Live;
  int created = TTestThing::Created;
  EXPECT_EQ(ReadError(GetParam().Text), GetParam().Message);
  EXPECT_EQ(TTestThing::Live, live);
  // A syntax error stops reading before any object is created.
  if (std::string(GetParam().Message).find(" on line ") != std::string::npos) {
    EXPECT_EQ(TTestThing::Created, created);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StreamingReaderError, ::testing::ValuesIn(kErrorCases));

// Damaged documents whose root block ends before the text does: a stray "end" closes the root
// early, and what follows must not be dropped silently.
const TErrorCase kTrailingTextCases[] = {
    {"object TDataModule\r\n  object A: TTestThing\r\n  end\r\n  end\r\n  object B: TTestThing\r\n  end\r\nend\r\n",
     "End of file expected on line 5"},
    {"object TDataModule\r\nend\r\nend\r\n", "End of file expected on line 3"},
    {"object TDataModule\r\nend\r\n\r\n\r\n  x\r\n", "End of file expected on line 5"},
    {"object TDataModule\r\nend\r\nobject TDataModule\r\nend\r\n", "End of file expected on line 3"},
    {"object TDataModule\r\nend end", "End of file expected on line 2"},
    {"object TDataModule\r\nend\r\n;", "End of file expected on line 3"},
    {"object TDataModule\r\nend\r\n'unterminated", "Invalid string constant on line 3"},
};

// Only blanks, tabs and line breaks, including bare LF, may follow the final end; the empty tail
// has no line break at all.
TEST(StreamingReaderTrailingText, BlanksAndLineBreaksAfterTheRootAreAccepted) {
  for (const char* tail : {"", "\r\n", "\r\n\r\n  \t \r\n", "   ", "\n\n"}) {
    auto root = Read(std::string("object TDataModule\r\n  object A: TTestThing\r\n  end\r\nend") + tail);
    EXPECT_EQ(root->ComponentCount(), 1) << tail;
  }
}

// The trailing-text cases reuse the error fixture, so they also check that nothing stays alive.
INSTANTIATE_TEST_SUITE_P(TrailingText, StreamingReaderError, ::testing::ValuesIn(kTrailingTextCases));

TEST(StreamingReaderLimits, DeepNestingIsRefusedCleanly) {
  std::string blocks;
  for (int i = 0; i < 100; ++i) blocks += "object A: TTestThing\r\n";
  EXPECT_EQ(ReadError(blocks), "Nesting too deep (at most 64 levels) on line 65");
  EXPECT_EQ(ReadError("object TTestThing\r\n  Count = " + std::string(100000, '(')),
            "Nesting too deep (at most 64 levels) on line 2");
  std::string collections = "object TTestThing\r\n  Items = ";
  for (int i = 0; i < 100000; ++i) collections += "< item Items = ";
  EXPECT_EQ(ReadError(collections), "Nesting too deep (at most 64 levels) on line 2");
}

// Each bound is passed by one: a string one byte over 16 MiB, a data block whose hex digits make
// one byte more than 16 MiB, and a document one byte over 64 MiB, reported by size with no line
// number. 9 MiB of # characters with no digits is a syntax error, not a size error.
TEST(StreamingReaderLimits, HugeValuesAreRefusedCleanly) {
  EXPECT_EQ(ReadError("object TTestThing\r\n  Caption = '" + std::string((16u << 20) + 1, 'a') + "'\r\nend\r\n"),
            "String too long (at most 16777216 bytes) on line 2");
  EXPECT_EQ(ReadError("object TTestThing\r\n  Caption = " + std::string(9u << 20, '#') + "\r\nend\r\n"),
            "Invalid Property on line 2");
  EXPECT_EQ(ReadError("object TTestThing\r\n  Blob = {" + std::string((32u << 20) + 2, '0') + "}\r\nend\r\n"),
            "Data block too large (at most 16777216 bytes) on line 2");
  EXPECT_EQ(ReadError(std::string((64u << 20) + 1, ' ')), "Document too large: 67108865 bytes (at most 67108864)");
}

TEST(StreamingReaderLimits, TooManyObjectsOrValuesAreRefusedCleanly) {
  std::string objects = "object TDataModule\r\n";
  for (int i = 0; i < 200000; ++i) objects += "object TTestThing end\r\n";
  EXPECT_EQ(ReadError(objects), "Too many objects (at most 200000) on line 200001");
  std::string values = "object TTestThing\r\n  Count = (";
  for (int i = 0; i < 2000000; ++i) values += "1 ";
  EXPECT_EQ(ReadError(values), "Too many values (at most 2000000) on line 2");
}

// What a save tells about a document past the bounds: how many objects and values its text
// holds, counted as reading counts them; the other bounds still refuse it as reading does.
TEST(StreamingReaderLimits, CountingGoesPastTheBoundsOnObjectsAndValuesOnly) {
  // Narrow bounds of 2 objects, 3 values and 2 nesting levels let each limit be reached in a few
  // lines.
  TTextLimits narrow;
  narrow.Objects = 2;
  narrow.Values = 3;
  narrow.NestingDepth = 2;
  const TTextLimitsScope scope(narrow);
  const std::string text =
      "object TDataModule\r\n  Height = 0\r\n  object A: TTestThing\r\n  end\r\n"
      "  object B: TTestThing\r\n    Count = 1\r\n  end\r\n  object TTestThing end\r\nend\r\n";
  EXPECT_EQ(ReadError(text), "Too many objects (at most 2) on line 5");
  const TTextCounts counts = CountComponentText(text);
  EXPECT_EQ(counts.Objects, 4u);  // the root and its three children
  EXPECT_EQ(counts.Values, 4u);   // two property lines and their values
  EXPECT_THROW(
      {
        try {
          CountComponentText("object TTestThing\r\n  object A: TTestThing\r\n    object B: TTestThing end end end");
        } catch (const EParserError& e) {
          EXPECT_EQ(e.Message(), "Nesting too deep (at most 2 levels) on line 3");
          throw;
        }
      },
      EParserError);
}

}  // namespace
