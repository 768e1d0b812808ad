// Which editor edits which property: defaults by kind, the most specific registration, hidden
// properties, and the editors of an object's visible properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PersistentPropEdits.h"
#include "platform/PropEditors.h"
#include "platform/TypeInfo.h"
#include "prop_edit_test_support.h"

namespace {

// These editor classes carry no behaviour of their own. TEdC derives from TEdB, giving a two-level
// chain for the ancestry checks.
class TEdA : public TPropertyEditor {
  QM_PROPERTY_EDITOR(TEdA, TPropertyEditor)
};
class TEdB : public TPropertyEditor {
  QM_PROPERTY_EDITOR(TEdB, TPropertyEditor)
};
class TEdC : public TEdB {
  QM_PROPERTY_EDITOR(TEdC, TEdB)
};
class TEdD : public TPropertyEditor {
  QM_PROPERTY_EDITOR(TEdD, TPropertyEditor)
};
QM_IMPLEMENT_PROPERTY_EDITOR(TEdA)
QM_IMPLEMENT_PROPERTY_EDITOR(TEdB)
QM_IMPLEMENT_PROPERTY_EDITOR(TEdC)
QM_IMPLEMENT_PROPERTY_EDITOR(TEdD)

const TPropInfo* ShapeProp(const char* AName) { return TPeCircle::StaticClass()->FindProperty(AName); }

// With an empty registry, the property's kind alone picks the editor. Sides, a subrange, still
// gets the integer editor. Component references get the persistent editor, owned objects the class
// editor, and collections the collection editor.
TEST(PropEditRegistry, WithoutRegistrationsThePropertysKindDecides) {
  TPropertyEditorRegistry registry;
  struct {
    const char* Prop;
    TPropertyEditorClass Editor;
  } cases[] = {
      {"Name", TComponentNamePropertyEditor::EditorClass()}, {"Tag", TIntegerPropertyEditor::EditorClass()},
      {"Sides", TIntegerPropertyEditor::EditorClass()},      {"Scale", TFloatPropertyEditor::EditorClass()},
      {"Visible", TBoolPropertyEditor::EditorClass()},       {"Kind", TEnumPropertyEditor::EditorClass()},
      {"Caption", TStringPropertyEditor::EditorClass()},     {"Count", TIntegerPropertyEditor::EditorClass()},
      {"Partner", TPersistentPropertyEditor::EditorClass()}, {"Origin", TClassPropertyEditor::EditorClass()},
      {"Items", TCollectionPropertyEditor::EditorClass()},   {"Radius", TFloatPropertyEditor::EditorClass()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(registry.GetEditorClass(ShapeProp(c.Prop), TPeCircle::StaticClass()), c.Editor) << c.Prop;
  EXPECT_EQ(registry.GetEditorClass(TPeItem::StaticClass()->FindProperty("Component"), TPeItem::StaticClass()),
            TPersistentPropertyEditor::EditorClass());
}

// Holds the arguments of one Register call. In the cases below, a null Class applies to every
// class, an empty Name to every property of the type, and a null Editor hides the property.
struct TReg {
  const TTypeInfo* Type;
  TClass Class;
  const char* Name;
  TPropertyEditorClass Editor;
};

// The cases show the ranking: class and name beat name, name beats class, and class beats type
// alone. A class registration also covers descendant classes. Among equal ranks the last
// registration wins, but repeating an identical one (name letter case aside) does not count as
// later. A different editor under the same key does count as a new registration.
TEST(PropEditRegistry, TheMostSpecificRegistrationWinsAndAmongEqualOnesTheLast) {
  const TTypeInfo* integer = TypeInfoInteger();
  const TTypeInfo* component = TComponent::StaticClass()->TypeInfo();
  const TTypeInfo* string = TypeInfoString();
  TClass comp = TComponent::StaticClass(), shape = TPeShape::StaticClass(), circle = TPeCircle::StaticClass(),
         other = TPeOther::StaticClass();
  TPropertyEditorClass A = TEdA::EditorClass(), B = TEdB::EditorClass(), C = TEdC::EditorClass(),
                       D = TEdD::EditorClass(), Int = TIntegerPropertyEditor::EditorClass();
  struct {
    const char* What;
    std::vector<TReg> Regs;
    const char* Prop;
    TClass Instance;
    TPropertyEditorClass Expected;
  } cases[] = {
      {"type only", {{integer, nullptr, "", A}}, "Tag", shape, A},
      {"type only: another type (a subrange) is not matched", {{integer, nullptr, "", A}}, "Sides", shape, Int},
      {"equal: the last made wins", {{integer, nullptr, "", A}, {integer, nullptr, "", B}}, "Tag", shape, B},
      {"equal: the last made wins, reversed", {{integer, nullptr, "", B}, {integer, nullptr, "", A}}, "Tag", shape, A},
      {"name beats type, made earlier", {{integer, nullptr, "Tag", B}, {integer, nullptr, "", A}}, "Tag", shape, B},
      {"name ignores letter case", {{integer, nullptr, "tAG", B}}, "Tag", shape, B},
      {"another name does not match", {{integer, nullptr, "Count", B}}, "Tag", shape, Int},
      {"class beats type", {{integer, shape, "", C}, {integer, nullptr, "", A}}, "Tag", shape, C},
      {"name beats class", {{integer, nullptr, "Tag", B}, {integer, shape, "", C}}, "Tag", shape, B},
      {"class and name beat name", {{integer, comp, "Tag", D}, {integer, nullptr, "Tag", B}}, "Tag", shape, D},
      {"class applies to descendants", {{integer, shape, "Tag", C}}, "Tag", circle, C},
      {"class does not apply elsewhere", {{integer, shape, "Tag", C}}, "Tag", other, Int},
      {"class type applies to descendant types", {{component, nullptr, "", A}}, "Partner", shape, A},
      {"class type: a collection is no component",
       {{component, nullptr, "", A}},
       "Items",
       shape,
       TCollectionPropertyEditor::EditorClass()},
      {"the built-in name editor beats a type registration",
       {{string, nullptr, "", A}},
       "Name",
       shape,
       TComponentNamePropertyEditor::EditorClass()},
      {"a type registration for strings", {{string, nullptr, "", A}}, "Caption", shape, A},
      {"no editor hides", {{integer, comp, "Tag", nullptr}}, "Tag", shape, nullptr},
      {"hidden stays hidden under a later general one",
       {{integer, comp, "Tag", nullptr}, {integer, nullptr, "", A}},
       "Tag",
       circle,
       nullptr},
      {"hidden only where it applies", {{integer, comp, "Tag", nullptr}}, "Count", shape, Int},
      {"a later equal registration shows it again",
       {{integer, comp, "Tag", nullptr}, {integer, comp, "Tag", B}},
       "Tag",
       shape,
       B},
      {"the same registration again is no later one",
       {{integer, nullptr, "", A}, {integer, nullptr, "", B}, {integer, nullptr, "", A}},
       "Tag",
       shape,
       B},
      {"the same registration again, its name in other letters",
       {{integer, nullptr, "Tag", A}, {integer, nullptr, "Tag", B}, {integer, nullptr, "TAG", A}},
       "Tag",
       shape,
       B},
      {"hiding again does not hide what a later one shows",
       {{integer, comp, "Tag", nullptr}, {integer, comp, "Tag", B}, {integer, comp, "Tag", nullptr}},
       "Tag",
       shape,
       B},
      {"another editor for the same property is a registration of its own",
       {{integer, nullptr, "", A}, {integer, nullptr, "", B}, {integer, nullptr, "", C}},
       "Tag",
       shape,
       C},
  };
  // Each case starts with a new registry, so earlier cases cannot affect it. A missing property
  // aborts the whole test through ASSERT_NE.
  for (const auto& c : cases) {
    TPropertyEditorRegistry registry;
    for (const TReg& r : c.Regs) registry.Register(r.Type, r.Class, r.Name, r.Editor);
    const TPropInfo* prop = c.Instance->FindProperty(c.Prop);
    ASSERT_NE(prop, nullptr) << c.What;
    EXPECT_EQ(registry.GetEditorClass(prop, c.Instance), c.Expected) << c.What;
  }
}

// Count after one run is the baseline, and repeating identical calls, hiding ones included, must
// add no entries.
TEST(PropEditRegistry, RegisteringTheSameEditorsAgainLeavesTheRegistryAsOneRunDoes) {
  TPropertyEditorRegistry registry;
  const TReg run[] = {
      {TComponent::StaticClass()->TypeInfo(), nullptr, "", TEdA::EditorClass()},
      {TComponent::StaticClass()->TypeInfo(), TPeItem::StaticClass(), "Component", TEdB::EditorClass()},
      {TypeInfoInteger(), TComponent::StaticClass(), "Tag", nullptr},
  };
  for (const TReg& r : run) registry.Register(r.Type, r.Class, r.Name, r.Editor);
  const int once = registry.Count();
  for (const TReg& r : run) registry.Register(r.Type, r.Class, r.Name, r.Editor);
  EXPECT_EQ(registry.Count(), once);
  // The built-in name editor is not registered a second time either.
  registry.Register(TypeInfoString(), TComponent::StaticClass(), "Name", TComponentNamePropertyEditor::EditorClass());
  EXPECT_EQ(registry.Count(), once);
}

// Editor class objects report their name and parent. InheritsFrom works only toward ancestors, so
// TEdB does not inherit from TEdC. Create makes an editor whose ClassType is that same class.
TEST(PropEditRegistry, EditorClassesKnowTheirNamesAndAncestry) {
  TPropertyEditorClass c = TEdC::EditorClass();
  EXPECT_EQ(c->ClassName(), "TEdC");
  EXPECT_EQ(c->ClassParent(), TEdB::EditorClass());
  EXPECT_TRUE(c->InheritsFrom(TPropertyEditor::EditorClass()));
  EXPECT_FALSE(TEdB::EditorClass()->InheritsFrom(c));
  EXPECT_TRUE(TIntegerPropertyEditor::EditorClass()->InheritsFrom(TOrdinalPropertyEditor::EditorClass()));
  auto editor = c->Create(nullptr, {});
  EXPECT_EQ(editor->ClassType(), c);
  EXPECT_EQ(editor->ClassName(), "TEdC");
}

// This duplicates the helper in the other test file. Each copy sits in its own anonymous
// namespace, so the two do not clash.
std::vector<std::string> NamesOf(const std::vector<std::unique_ptr<TPropertyEditor>>& AEditors) {
  std::vector<std::string> r;
  for (const auto& e : AEditors) r.push_back(e->GetName());
  return r;
}

class PropertyEditorsOfAnObject : public ::testing::Test {
protected:
  TRegistrationGuard guard;
  TPeDocument doc;
};

// For one object, every visible published property appears in declaration order. Each editor holds
// that object as instance 0 along with the document's hook, and Name gets the component-name
// editor.
TEST_F(PropertyEditorsOfAnObject, ListsTheVisiblePublishedPropertiesInDeclarationOrder) {
  auto editors = GetPersistentProperties({doc.CircleB}, doc.Hook);
  EXPECT_EQ(NamesOf(editors), (std::vector<std::string>{"Name", "Tag", "Sides", "Scale", "Visible", "Kind", "Caption",
                                                        "Count", "Partner", "Origin", "Items", "Radius"}));
  for (const auto& e : editors) {
    EXPECT_EQ(e->GetInstance(0), doc.CircleB);
    EXPECT_EQ(e->PropertyHook(), doc.Hook);
  }
  EXPECT_EQ(editors[0]->ClassType(), TComponentNamePropertyEditor::EditorClass());
}

// Hiding Tag for TComponent also covers TPeShape. OtherA is then left with only Name, and
// CreatePropertyEditor returns null for the hidden property.
TEST_F(PropertyEditorsOfAnObject, ARegistrationWithoutEditorHidesTag) {
  RegisterPropertyEditor(TypeInfoInteger(), TComponent::StaticClass(), "Tag", nullptr);
  EXPECT_EQ(GetEditorClass(TComponent::StaticClass()->FindProperty("Tag"), TPeShape::StaticClass()), nullptr);
  EXPECT_EQ(NamesOf(GetPersistentProperties({doc.ShapeA}, doc.Hook)),
            (std::vector<std::string>{"Name", "Sides", "Scale", "Visible", "Kind", "Caption", "Count", "Partner",
                                      "Origin", "Items"}));
  EXPECT_EQ(NamesOf(GetPersistentProperties({doc.OtherA}, doc.Hook)), (std::vector<std::string>{"Name"}));
  EXPECT_EQ(CreatePropertyEditor({doc.ShapeA}, "Tag", doc.Hook), nullptr);
}

// Several objects keep only the properties all of them have and that allow several objects at
// once. Name and Items drop out even though both objects have them, and Radius drops out because
// ShapeA lacks it. Names are looked up whatever their letter case, and the editor holds one entry
// per instance.
TEST_F(PropertyEditorsOfAnObject, SeveralObjectsShareTheirCommonMultiSelectProperties) {
  EXPECT_EQ(
      NamesOf(GetPersistentProperties({doc.ShapeA, doc.CircleB}, doc.Hook)),
      (std::vector<std::string>{"Tag", "Sides", "Scale", "Visible", "Kind", "Caption", "Count", "Partner", "Origin"}));
  EXPECT_EQ(NamesOf(GetPersistentProperties({doc.ShapeA, doc.OtherA}, doc.Hook)), (std::vector<std::string>{"Tag"}));
  auto tag = CreatePropertyEditor({doc.ShapeA, doc.OtherA}, "tag", doc.Hook);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->PropCount(), 2);
  EXPECT_EQ(tag->GetInstance(1), doc.OtherA);
}

// An empty selection gives no editors. An unknown name gives null, and so does Sides, which ShapeA
// has but OtherA lacks.
TEST_F(PropertyEditorsOfAnObject, NothingForAnEmptySelectionOrAnUnknownProperty) {
  EXPECT_TRUE(GetPersistentProperties({}, doc.Hook).empty());
  EXPECT_EQ(CreatePropertyEditor({doc.ShapeA}, "Missing", doc.Hook), nullptr);
  EXPECT_EQ(CreatePropertyEditor({doc.ShapeA, doc.OtherA}, "Sides", doc.Hook), nullptr);
  EXPECT_EQ(CreatePropertyEditor({}, "Tag", doc.Hook), nullptr);
}

}  // namespace
