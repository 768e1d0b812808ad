// Published-property RTTI: order, kinds, accessors, stored and default rules, enumerations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"

namespace {
// The ordinals 0 to 2 of these enumerators are what the enumeration test expects for MinValue and
// MaxValue.
enum TRttiMode { rmFirst, rmSecond, rmThird };
}  // namespace
// The names are registered in ordinal order. EnumName and EnumValue in the last test index this
// list, so its order must match the enumerators.
QM_ENUM_TYPE(TRttiMode, "rmFirst", "rmSecond", "rmThird")

namespace {

// The subrange type is built once in a function-local static and handed out as a raw pointer. The
// static keeps it alive for as long as the Level property refers to it.
const TTypeInfo* LevelType() {
  static const auto info = MakeSubrangeTypeInfo("TRttiLevel", 0, 20);
  return info.get();
}

class TRttiPart : public TPersistent {
  QM_CLASS(TRttiPart, TPersistent)
  TRttiPart() = default;
  float FX = 0;

protected:
  ~TRttiPart() override = default;
};
QM_IMPLEMENT_CLASS(TRttiPart)
void TRttiPart::DeclareProperties(TPropertyList& AList) { AList.Add("X", &TRttiPart::FX, &TRttiPart::FX); }

// One published property of each kind under test: getter and setter pairs, direct fields, a type
// override, a stored predicate, and read-only object properties.
class TRttiBase : public TComponent {
  QM_CLASS(TRttiBase, TComponent)
  explicit TRttiBase(TComponent* AOwner)
      : TComponent(AOwner), FPart(new TRttiPart), FList(new TOwnedCollection(this, TCollectionItem::StaticClass())) {}
  int32_t GetCount() const { return FCount; }
  // The counter lets the accessor test prove that SetOrd on Count calls this setter rather than
  // writing FCount directly.
  void SetCount(int32_t AValue) {
    ++SetterCalls;
    FCount = AValue;
  }
  int32_t Constant() const { return 42; }
  TRttiPart* Part() const { return FPart.get(); }
  TOwnedCollection* List() const { return FList.get(); }

  int SetterCalls = 0;
  // It starts at 5, the declared default of Count. A fresh object therefore does not write Count
  // until the value changes.
  int32_t FCount = 5;
  bool FFlag = false;
  float FRatio = 1.0f;
  std::string FText;
  TRttiMode FMode = rmFirst;
  TComponent* FRef = nullptr;
  int32_t FLevel = 0;

protected:
  ~TRttiBase() override = default;

private:
  TOwnedPtr<TRttiPart> FPart;
  TOwnedPtr<TOwnedCollection> FList;
};
QM_IMPLEMENT_COMPONENT(TRttiBase)
void TRttiBase::DeclareProperties(TPropertyList& AList) {
  // Declaration order here is the order Properties() reports, after the inherited Name and Tag.
  AList.Add("Count", &TRttiBase::GetCount, &TRttiBase::SetCount).Default(5);
  // The default is the ordinal 0, that is false, matching FFlag's initial value.
  AList.Add("Flag", &TRttiBase::FFlag, &TRttiBase::FFlag).Default(0);
  // Float defaults go through DefaultSingle. The value 1.0 matches FRatio, so Ratio is written
  // only once it changes.
  AList.Add("Ratio", &TRttiBase::FRatio, &TRttiBase::FRatio).DefaultSingle(1.0f);
  // There is no default, so ShouldWrite is true even for the empty initial string.
  AList.Add("Text", &TRttiBase::FText, &TRttiBase::FText);
  AList.Add("Mode", &TRttiBase::FMode, &TRttiBase::FMode).Default(rmFirst);
  AList.Add("Ref", &TRttiBase::FRef, &TRttiBase::FRef);
  // Type swaps the deduced Integer type for the 0..20 subrange. The kind stays tkInteger, but the
  // type name becomes TRttiLevel. With no default, Level is always written.
  AList.Add("Level", &TRttiBase::FLevel, &TRttiBase::FLevel).Type(LevelType());
  // A null setter makes the property read-only: IsWritable is false, and for object properties
  // SetObject is empty.
  AList.Add("Constant", &TRttiBase::Constant, nullptr);
  AList.Add("Part", &TRttiBase::Part, nullptr);
  AList.Add("List", &TRttiBase::List, nullptr);
}

class TRttiDerived : public TRttiBase {
  QM_CLASS(TRttiDerived, TRttiBase)
  explicit TRttiDerived(TComponent* AOwner) : TRttiBase(AOwner) {}
  int32_t FExtra = 0;
  bool StoreExtra = true;

protected:
  ~TRttiDerived() override = default;
};
QM_IMPLEMENT_COMPONENT(TRttiDerived)
void TRttiDerived::DeclareProperties(TPropertyList& AList) {
  // The predicate runs for each object at write time. Extra is written only while that object's
  // StoreExtra is true, whatever FExtra holds.
  AList.Add("Extra", &TRttiDerived::FExtra, &TRttiDerived::FExtra).Stored([](const TPersistent* AObject) {
    return static_cast<const TRttiDerived*>(AObject)->StoreExtra;
  });
}

// The lookup goes through the most derived class, so properties declared by TRttiBase and
// TComponent are found too.
const TPropInfo* Prop(const char* AName) { return TRttiDerived::StaticClass()->FindProperty(AName); }

TEST(TypeInfo, AncestorsPropertiesComeFirstInDeclarationOrder) {
  std::vector<std::string> names;
  for (const TPropInfo* p : TRttiDerived::StaticClass()->Properties()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Count", "Flag", "Ratio", "Text", "Mode", "Ref", "Level",
                                             "Constant", "Part", "List", "Extra"}));
  EXPECT_EQ(Prop("Count")->DeclaringClass, TRttiBase::StaticClass());
  EXPECT_EQ(Prop("Extra")->DeclaringClass, TRttiDerived::StaticClass());
  EXPECT_EQ(Prop("Name")->DeclaringClass, TComponent::StaticClass());
}

TEST(TypeInfo, FindPropertyIgnoresLetterCase) {
  EXPECT_EQ(Prop("count"), Prop("COUNT"));
  EXPECT_NE(Prop("count"), nullptr);
  EXPECT_EQ(Prop("Missing"), nullptr);
}

// Each row fixes the kind, type name and writability. Object properties report the class returned
// by their accessor, so Ref shows TComponent and Part shows TRttiPart.
TEST(TypeInfo, KindsAndTypesFollowTheAccessors) {
  struct {
    const char* Name;
    TTypeKind Kind;
    const char* TypeName;
    bool Writable;
  } cases[] = {
      {"Name", TTypeKind::tkString, "AnsiString", true},     {"Tag", TTypeKind::tkInteger, "Integer", true},
      {"Count", TTypeKind::tkInteger, "Integer", true},      {"Flag", TTypeKind::tkBool, "Boolean", true},
      {"Ratio", TTypeKind::tkFloat, "Single", true},         {"Text", TTypeKind::tkString, "AnsiString", true},
      {"Mode", TTypeKind::tkEnumeration, "TRttiMode", true}, {"Ref", TTypeKind::tkClass, "TComponent", true},
      {"Level", TTypeKind::tkInteger, "TRttiLevel", true},   {"Constant", TTypeKind::tkInteger, "Integer", false},
      {"Part", TTypeKind::tkClass, "TRttiPart", false},      {"List", TTypeKind::tkClass, "TOwnedCollection", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPropInfo* p = Prop(c.Name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind(), c.Kind);
    EXPECT_EQ(p->PropType->Name, c.TypeName);
    EXPECT_EQ(p->IsWritable(), c.Writable);
  }
  EXPECT_EQ(Prop("Tag")->PropType, TypeInfoInteger());
  EXPECT_EQ(Prop("Level")->PropType->MinValue, 0);
  EXPECT_EQ(Prop("Level")->PropType->MaxValue, 20);
  // Ref counts as a component reference but not as a persistent object, while the owned Part
  // counts as a persistent object.
  EXPECT_TRUE(Prop("Ref")->IsComponentReference());
  EXPECT_TRUE(Prop("List")->IsCollection());
  EXPECT_TRUE(Prop("Part")->IsPersistentObject());
  EXPECT_FALSE(Prop("Ref")->IsPersistentObject());
  EXPECT_EQ(Prop("Part")->PropClass(), TRttiPart::StaticClass());
}

TEST(TypeInfo, ValuesTravelThroughTheAccessors) {
  TOwnedPtr<TRttiDerived> o(new TRttiDerived(nullptr));
  TOwnedPtr<TComponent> other(new TComponent(nullptr));
  Prop("Count")->SetOrd(o.get(), 9);
  EXPECT_EQ(o->SetterCalls, 1);
  EXPECT_EQ(Prop("Count")->GetOrd(o.get()), 9);
  Prop("Flag")->SetOrd(o.get(), 1);
  EXPECT_TRUE(o->FFlag);
  Prop("Ratio")->SetFloat(o.get(), 0.25f);
  EXPECT_EQ(Prop("Ratio")->GetFloat(o.get()), 0.25f);
  Prop("Text")->SetStr(o.get(), "hello");
  EXPECT_EQ(Prop("Text")->GetStr(o.get()), "hello");
  Prop("Mode")->SetOrd(o.get(), rmThird);
  EXPECT_EQ(o->FMode, rmThird);
  Prop("Ref")->SetObject(o.get(), other.get());
  EXPECT_EQ(Prop("Ref")->GetObject(o.get()), other.get());
  Prop("Name")->SetStr(o.get(), "Renamed");
  EXPECT_EQ(o->Name(), "Renamed");
  EXPECT_EQ(Prop("Constant")->GetOrd(o.get()), 42);
  EXPECT_EQ(Prop("Part")->GetObject(o.get()), o->Part());
  // For a read-only property SetObject is an empty callable, so it converts to false.
  EXPECT_FALSE(Prop("Part")->SetObject);
}

// SetObject checks the object against the property's class. A TCollection is not a TComponent, so
// EInvalidCast is thrown before FRef is assigned.
TEST(TypeInfo, AReferenceOfTheWrongClassIsAnInvalidCast) {
  TOwnedPtr<TRttiDerived> o(new TRttiDerived(nullptr));
  TOwnedPtr<TCollection> notAComponent(new TCollection(TCollectionItem::StaticClass()));
  try {
    Prop("Ref")->SetObject(o.get(), notAComponent.get());
    FAIL();
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Invalid type cast");
  }
  EXPECT_EQ(o->FRef, nullptr);
}

// Each row gives ShouldWrite before and after one change. Name stays false even after a rename.
// Defaulted properties become true once they differ, and Ref once it is non-null. Text and Level
// have no default and are true throughout. Extra follows its Stored predicate.
TEST(TypeInfo, StoredAndDefaultRulesDecideWhatIsWritten) {
  TOwnedPtr<TRttiDerived> o(new TRttiDerived(nullptr));
  TOwnedPtr<TComponent> other(new TComponent(nullptr));
  o->SetName("Named");
  struct {
    const char* Name;
    std::function<void()> Change;
    bool Before;
    bool After;
  } cases[] = {
      {"Name", [&] { o->SetName("Other"); }, false, false}, {"Tag", [&] { o->SetTag(3); }, false, true},
      {"Count", [&] { o->FCount = 6; }, false, true},       {"Flag", [&] { o->FFlag = true; }, false, true},
      {"Ratio", [&] { o->FRatio = 0.5f; }, false, true},    {"Text", [&] { o->FText = "x"; }, true, true},
      {"Mode", [&] { o->FMode = rmSecond; }, false, true},  {"Ref", [&] { o->FRef = other.get(); }, false, true},
      {"Level", [&] { o->FLevel = 3; }, true, true},        {"Extra", [&] { o->StoreExtra = false; }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Prop(c.Name)->ShouldWrite(o.get()), c.Before);
    c.Change();
    EXPECT_EQ(Prop(c.Name)->ShouldWrite(o.get()), c.After);
  }
}

// EnumName returns an empty string outside 0..2, EnumValue ignores letter case and returns -1 for
// unknown names, and Get hands back the same pointer every time.
TEST(TypeInfo, EnumerationNamesAndValues) {
  const TTypeInfo* mode = TTypeInfoOf<TRttiMode>::Get();
  EXPECT_EQ(mode->Kind, TTypeKind::tkEnumeration);
  EXPECT_EQ(mode->EnumNames, (std::vector<std::string>{"rmFirst", "rmSecond", "rmThird"}));
  EXPECT_EQ(mode->MinValue, 0);
  EXPECT_EQ(mode->MaxValue, 2);
  EXPECT_EQ(mode->EnumName(1), "rmSecond");
  EXPECT_EQ(mode->EnumName(3), "");
  EXPECT_EQ(mode->EnumName(-1), "");
  EXPECT_EQ(mode->EnumValue("rmThird"), 2);
  EXPECT_EQ(mode->EnumValue("RMTHIRD"), 2);
  EXPECT_EQ(mode->EnumValue("rmFourth"), -1);
  EXPECT_EQ(TTypeInfoOf<TRttiMode>::Get(), mode);
  EXPECT_EQ(TypeInfoBoolean()->EnumName(0), "False");
  EXPECT_EQ(TypeInfoBoolean()->EnumName(1), "True");
}

}  // namespace
