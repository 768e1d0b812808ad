// The editors of the simple kinds: value texts, accepted and refused texts, value lists, and
// the hook notifications that follow a change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/PropEditors.h"
#include "prop_edit_test_support.h"

namespace {

using TLog = std::vector<std::string>;

class SimpleEditors : public ::testing::Test {
protected:
  // FormatSettings is global and tests change DecimalSeparator, so it is saved before each test
  // and put back after.
  void SetUp() override { savedSettings = FormatSettings; }
  void TearDown() override { FormatSettings = savedSettings; }
  // With no objects given, the editor works on ShapeA alone. EXPECT_NE reports a missing editor by
  // property name, but the null is still returned.
  std::unique_ptr<TPropertyEditor> Editor(const char* AProp, TPersistentSelectionList AObjects = {}) {
    if (AObjects.IsEmpty()) AObjects.Add(doc.ShapeA);
    auto e = CreatePropertyEditor(AObjects, AProp, doc.Hook);
    EXPECT_NE(e, nullptr) << AProp;
    return e;
  }
  // Sets AText through the editor and expects the refusal AMessage; nothing may change.
  void ExpectRefused(TPropertyEditor& AEditor, const std::string& AText, const std::string& AMessage) {
    // The text is read and the log cleared first, so the checks after the throw show that neither
    // the value nor the notifications moved.
    const std::string before = AEditor.GetValue();
    doc.Recorder->Log.clear();
    try {
      AEditor.SetValue(AText);
      // Reached only when SetValue did not throw.
      ADD_FAILURE() << "accepted \"" << AText << "\"";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), AMessage) << AText;
    }
    EXPECT_EQ(AEditor.GetValue(), before);
    EXPECT_TRUE(doc.Recorder->Log.empty());
  }
  // Members are destroyed in reverse, so the guard goes last and the registry is restored only
  // after the document is gone.
  TRegistrationGuard guard;
  TPeDocument doc;
  TFormatSettings savedSettings;
};

TEST_F(SimpleEditors, IntegerAcceptsNumbersInsideTheTypesRange) {
  auto e = Editor("Sides");
  EXPECT_EQ(e->GetName(), "Sides");
  EXPECT_EQ(e->GetValue(), "3");
  EXPECT_EQ(e->GetAttributes(), paMultiSelect | paRevertable);
  struct {
    const char* Text;
    int32_t Value;
  } accepted[] = {{"12", 12}, {"0", 0}, {"20", 20}, {" 7 ", 7}, {"007", 7}, {"$A", 10}, {"0x14", 20}};
  for (const auto& c : accepted) {
    e->SetValue(c.Text);
    EXPECT_EQ(doc.ShapeA->FSides, c.Value) << c.Text;
  }
  struct {
    const char* Text;
    const char* Message;
  } refused[] = {{"21", "Value must be between 0 and 20"},       {"-1", "Value must be between 0 and 20"},
                 {"$FF", "Value must be between 0 and 20"},      {"abc", "\"abc\" is not a valid integer value"},
                 {"", "\"\" is not a valid integer value"},      {"1.5", "\"1.5\" is not a valid integer value"},
                 {"3 4", "\"3 4\" is not a valid integer value"}};
  for (const auto& c : refused) ExpectRefused(*e, c.Text, c.Message);
}

TEST_F(SimpleEditors, IntegerOfTheFullRange) {
  // Tag has no subrange, so all of int32 is accepted. 2147483648 is one past the maximum and fails
  // as a parse error, not a range error.
  auto e = Editor("Tag");
  e->SetValue("-2147483648");
  EXPECT_EQ(doc.ShapeA->Tag(), std::numeric_limits<int32_t>::min());
  ExpectRefused(*e, "2147483648", "\"2147483648\" is not a valid integer value");
}

TEST_F(SimpleEditors, AChangeIsReportedToTheHookOnceItIsWritten) {
  auto e = Editor("Sides");
  e->SetValue("4");
  // Modified comes per object, and a single RefreshPropertyValues follows it.
  EXPECT_EQ(doc.Recorder->Log, (TLog{"Modified(ShapeA)", "RefreshPropertyValues"}));
}

TEST_F(SimpleEditors, ReadOnlyPropertiesRefuseEveryText) {
  auto e = Editor("Count");
  EXPECT_TRUE(e->HasAttribute(paReadOnly));
  ExpectRefused(*e, "5", "Property is read-only");
}

TEST_F(SimpleEditors, SingleTextIsTheShortestWithAPointWhateverTheLocale) {
  auto e = Editor("Scale");
  struct {
    float Value;
    const char* Text;
  } cases[] = {{1.0f, "1"},       {0.5f, "0.5"},    {0.1f, "0.1"}, {1.0f / 3.0f, "0.33333334"},
               {-2.25f, "-2.25"}, {1e20f, "1e+20"}, {0.0f, "0"},   {0.612372458f, "0.61237246"}};
  for (char separator : {'.', ','}) {
    FormatSettings.DecimalSeparator = separator;
    for (const auto& c : cases) {
      doc.ShapeA->FScale = c.Value;
      EXPECT_EQ(e->GetValue(), c.Text);
    }
  }
}

TEST_F(SimpleEditors, SingleAcceptsAPointAndTheUsersSeparator) {
  auto e = Editor("Scale");
  FormatSettings.DecimalSeparator = ',';
  struct {
    const char* Text;
    float Value;
  } accepted[] = {{"0,75", 0.75f},
                  {"0.5", 0.5f},
                  {" 2 ", 2.0f},
                  {"-1,5", -1.5f},
                  {"+3", 3.0f},
                  {"1e-3", 0.001f},
                  {"0.33333334", 1.0f / 3.0f}};
  for (const auto& c : accepted) {
    e->SetValue(c.Text);
    EXPECT_EQ(doc.ShapeA->FScale, c.Value) << c.Text;
  }
  EXPECT_EQ(doc.ShapeA->ScaleWrites, 7);  // through the write accessor
  // Texts with two separators, inf, nan, a hex float, a double sign, and 1e50 (beyond float range)
  // are all refused.
  for (const char* bad : {"abc", "", "1.2.3", "1,5,0", "inf", "nan", "1e50", "0x1p3", "--1"})
    ExpectRefused(*e, bad, std::string("\"") + bad + "\" is not a valid floating point value");
  FormatSettings.DecimalSeparator = '.';
  // Once the separator is '.', a comma is no longer accepted.
  ExpectRefused(*e, "0,5", "\"0,5\" is not a valid floating point value");
}

TEST_F(SimpleEditors, SingleRoundsATinyMagnitudeAndRefusesOneBeyondTheRange) {
  auto e = Editor("Scale");
  struct {
    const char* Text;
    float Value;
  } accepted[] = {{"1e-50", 0.0f}, {"1e-40", 1e-40f}, {"2", 2.0f}, {"-1e-400", -0.0f}, {"+1E-45", 1e-45f}};
  for (const auto& c : accepted) {
    e->SetValue(c.Text);
    EXPECT_EQ(doc.ShapeA->FScale, c.Value) << c.Text;
    EXPECT_EQ(std::signbit(doc.ShapeA->FScale), std::signbit(c.Value)) << c.Text;
  }
  // Values above the float maximum (about 3.4e38) are refused, not rounded to infinity.
  for (const char* bad : {"1e39", "-3.5e38", "1e400"})
    ExpectRefused(*e, bad, std::string("\"") + bad + "\" is not a valid floating point value");
}

TEST_F(SimpleEditors, BooleanOffersFalseAndTrue) {
  auto e = Editor("Visible");
  EXPECT_TRUE(e->HasAttribute(paValueList));
  EXPECT_FALSE(e->HasAttribute(paSortList));
  // The list is unsorted and keeps the declared order: False, then True.
  EXPECT_EQ(e->ValueList(), (std::vector<std::string>{"False", "True"}));
  EXPECT_EQ(e->GetValue(), "True");
  e->SetValue("False");
  EXPECT_FALSE(doc.ShapeA->FVisible);
  // Letter case is ignored on write; "1" and "yes" are still refused.
  e->SetValue("true");
  EXPECT_TRUE(doc.ShapeA->FVisible);
  for (const char* bad : {"yes", "1", ""}) ExpectRefused(*e, bad, "Invalid property value");
}

TEST_F(SimpleEditors, EnumerationOffersItsValueNamesInOrder) {
  auto e = Editor("Kind");
  EXPECT_TRUE(e->HasAttribute(paValueList));
  EXPECT_EQ(e->ValueList(), (std::vector<std::string>{"pkRound", "pkSquare", "pkStar"}));
  EXPECT_EQ(e->GetValue(), "pkRound");
  // Written in lower case, read back in the declared case.
  e->SetValue("pkstar");
  EXPECT_EQ(doc.ShapeA->FKind, pkStar);
  EXPECT_EQ(e->GetValue(), "pkStar");
  for (const char* bad : {"pkNone", "2", ""}) ExpectRefused(*e, bad, "Invalid property value");
}

TEST_F(SimpleEditors, StringTakesAnyText) {
  auto e = Editor("Caption");
  e->SetValue(" any text ");
  EXPECT_EQ(doc.ShapeA->FCaption, " any text ");
  EXPECT_EQ(e->GetValue(), " any text ");
}

TEST_F(SimpleEditors, NameRenamesThroughTheSetterAndTellsTheHook) {
  auto e = Editor("Name");
  // Name has its own editor class, and that class drops multi-select.
  EXPECT_EQ(e->ClassType(), TComponentNamePropertyEditor::EditorClass());
  EXPECT_FALSE(e->HasAttribute(paMultiSelect));
  e->SetValue("Renamed");
  EXPECT_EQ(doc.ShapeA->Name(), "Renamed");
  // The rename is reported first, so the following Modified already sees the new name.
  EXPECT_EQ(doc.Recorder->Log, (TLog{"ComponentRenamed(Renamed)", "Modified(Renamed)", "RefreshPropertyValues"}));
  doc.Recorder->Log.clear();
  e->SetValue("Renamed");  // the same name: nothing happens
  EXPECT_TRUE(doc.Recorder->Log.empty());
  e->SetValue("renamed");  // another letter case of its own name is a rename
  EXPECT_EQ(doc.ShapeA->Name(), "renamed");
  // The duplicate check ignores case, so "shapec" clashes with ShapeC.
  ExpectRefused(*e, "shapec", "Duplicate name: A component named \"shapec\" already exists");
  ExpectRefused(*e, "1st", "\"1st\" is not a valid component name");
  ExpectRefused(*e, "End", "\"End\" is not a valid component name");
}

TEST_F(SimpleEditors, SeveralObjectsAreWrittenTogether) {
  auto e = Editor("Sides", {doc.ShapeA, doc.CircleB});
  doc.CircleB->FSides = 5;
  // The values differ, so GetValue gives an empty text while GetValueAt reads the single object at
  // index 1.
  EXPECT_FALSE(e->AllEqual());
  EXPECT_EQ(e->GetValue(), "");
  EXPECT_EQ(e->GetValueAt(1), "5");
  e->SetValue("6");
  EXPECT_EQ(doc.ShapeA->FSides, 6);
  EXPECT_EQ(doc.CircleB->FSides, 6);
  EXPECT_TRUE(e->AllEqual());
  EXPECT_EQ(e->GetValue(), "6");
  // Modified comes once per object in selection order, then one refresh.
  EXPECT_EQ(doc.Recorder->Log, (TLog{"Modified(ShapeA)", "Modified(CircleB)", "RefreshPropertyValues"}));
}

TEST_F(SimpleEditors, RevertAsksTheHookForEveryObject) {
  auto e = Editor("Scale", {doc.ShapeA, doc.ShapeC});
  e->Revert();
  EXPECT_EQ(doc.Recorder->Log, (TLog{"Revert(ShapeA.Scale)", "Revert(ShapeC.Scale)"}));
}

TEST_F(SimpleEditors, WorkWithoutAHook) {
  // With a null hook the write still happens and Revert does nothing. The recorder is on the
  // document's hook, so it logs nothing.
  auto e = CreatePropertyEditor({doc.ShapeA}, "Name", nullptr);
  e->SetValue("Alone");
  EXPECT_EQ(doc.ShapeA->Name(), "Alone");
  e->Revert();
  EXPECT_TRUE(doc.Recorder->Log.empty());
}

}  // namespace
