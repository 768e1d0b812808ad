// The reference item editor: the drop-down of a reference list's item offers "(none)" and the
// document's components of the list's class only; choices go through the item's write accessor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentReferencePropertyEditor.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/Selectors.h"
#include "engine/VVariableFractal.h"
#include "platform/DataModule.h"
#include "platform/Exceptions.h"
#include "platform/PropEditRegistry.h"
#include "platform/PropertyEditorHook.h"

namespace {

using TNames = std::vector<std::string>;

// Makes a T owned by AOwner and gives it a name. The owner frees it, so the fixture keeps only raw
// pointers.
template <class T>
T* Named(TComponent* AOwner, const char* AName) {
  auto* c = new T(AOwner);
  c->SetName(AName);
  return c;
}

// Under one data module root, the components are created in this order: ContractA, SierpinskiIFS,
// Spin, UniformIID, MixedSierpinski, ContractB, OtherIFS. The IFS's Transforms list gets item 0
// holding ContractB and an empty item 1. The expected drop-down lists follow this creation order.
class ComponentReferencePropertyEditor : public ::testing::Test {
protected:
  void SetUp() override {
    // The registrations the main window makes at start.
    RegisterPropertyEditor(TComponent::StaticClass()->TypeInfo(), nullptr, "",
                           TPersistentPropertyEditor::EditorClass());
    // This registration is narrower than the one above: it covers only the Component property of
    // TComponentReferenceItem. The first test shows that it is chosen for items, while the
    // fractal's InitialTransform still gets the persistent editor.
    RegisterPropertyEditor(TComponent::StaticClass()->TypeInfo(), TComponentReferenceItem::StaticClass(), "Component",
                           TComponentReferencePropertyEditor::EditorClass());
    contractA = Named<TPointContraction>(root.get(), "ContractA");
    ifs = Named<TIFS>(root.get(), "SierpinskiIFS");
    spin = Named<TRotation>(root.get(), "Spin");
    Named<TIIDUniformSelector>(root.get(), "UniformIID");
    fractal = Named<TVVariableFractal>(root.get(), "MixedSierpinski");
    contractB = Named<TPointContraction>(root.get(), "ContractB");
    Named<TIFS>(root.get(), "OtherIFS");
    // ContractB was created after ContractA and Spin, so the held value is not the first name the
    // list offers.
    ifs->Transforms()->Add()->SetComponent(contractB);
    ifs->Transforms()->Add();
    // The editors look up candidates in this root. Without a hook they can offer only "(none)", as
    // WithoutAHookOffersNoneAlone checks.
    hook->SetLookupRoot(root.get());
  }
  // The registry is global. Restoring the copy taken before SetUp keeps the registrations made
  // here out of other tests.
  void TearDown() override { PropertyEditorRegistry() = savedRegistry; }

  // Asks the registry for the editor of the Component property of item AIndex of the IFS's
  // Transforms. AHook may be null.
  std::unique_ptr<TPropertyEditor> ItemEditor(int AIndex, TPropertyEditorHook* AHook) {
    return CreatePropertyEditor({ifs->Transforms()->GetItem(AIndex)}, "Component", AHook);
  }

  TPropertyEditorRegistry savedRegistry = PropertyEditorRegistry();
  TOwnedPtr<TPropertyEditorHook> hook{new TPropertyEditorHook};
  // The root is declared after the hook, so it is destroyed first: every component is freed before
  // the hook that looks them up.
  TOwnedPtr<TDataModule> root{new TDataModule(nullptr)};
  TPointContraction* contractA = nullptr;
  TPointContraction* contractB = nullptr;
  TRotation* spin = nullptr;
  TIFS* ifs = nullptr;
  TVVariableFractal* fractal = nullptr;
};

TEST_F(ComponentReferencePropertyEditor, IsTheEditorOfAReferenceItemsComponent) {
  auto e = ItemEditor(0, hook.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->ClassType(), TComponentReferencePropertyEditor::EditorClass());
  EXPECT_TRUE(e->ClassType()->InheritsFrom(TPersistentPropertyEditor::EditorClass()));
  EXPECT_EQ(CreatePropertyEditor({fractal}, "InitialTransform", hook.get())->ClassType(),
            TPersistentPropertyEditor::EditorClass());
}

TEST_F(ComponentReferencePropertyEditor, OffersNoneThenTheRootsComponentsOfTheListsClassInRootOrder) {
  // Both items offer the same choices. "(none)" comes first, then only the root's transformations
  // in creation order; the IFSs, the selector and the fractal are left out.
  EXPECT_EQ(ItemEditor(0, hook.get())->ValueList(), (TNames{"(none)", "ContractA", "Spin", "ContractB"}));
  EXPECT_EQ(ItemEditor(1, hook.get())->ValueList(), (TNames{"(none)", "ContractA", "Spin", "ContractB"}));
  // The fractal's IFSs list holds IFSs, so the same editor class offers the two IFSs instead.
  fractal->IFSs()->Add();
  auto fractalItem = CreatePropertyEditor({fractal->IFSs()->GetItem(0)}, "Component", hook.get());
  EXPECT_EQ(fractalItem->ValueList(), (TNames{"(none)", "SierpinskiIFS", "OtherIFS"}));
}

TEST_F(ComponentReferencePropertyEditor, WithoutAHookOffersNoneAlone) {
  EXPECT_EQ(ItemEditor(0, nullptr)->ValueList(), (TNames{"(none)"}));
}

TEST_F(ComponentReferencePropertyEditor, ForAnythingButAnItemOffersThePersistentEditorsList) {
  const TPropInfo* prop = TVVariableFractal::StaticClass()->FindProperty("InitialTransform");
  // Built directly on a property that is not an item's Component, the editor gives the persistent
  // editor's list. Here that list equals the item's.
  auto e = TComponentReferencePropertyEditor::EditorClass()->Create(hook.get(), {{fractal, prop}});
  EXPECT_EQ(e->ValueList(), (TNames{"(none)", "ContractA", "Spin", "ContractB"}));
}

TEST_F(ComponentReferencePropertyEditor, ShowsAndAcceptsChoicesThroughTheItem) {
  auto e = ItemEditor(0, hook.get());
  TComponentReferenceItem* item = ifs->Transforms()->GetItem(0);
  EXPECT_EQ(e->GetValue(), "ContractB");
  // The name is matched regardless of case: "spin" selects Spin, and the value reads back as
  // "Spin".
  e->SetValue("spin");
  EXPECT_EQ(item->Component(), spin);
  EXPECT_EQ(e->GetValue(), "Spin");
  e->SetValue("(none)");
  EXPECT_EQ(item->Component(), nullptr);
  EXPECT_EQ(e->GetValue(), "(none)");
  // ContractA is the value that each refused choice below must leave in place.
  e->SetValue("ContractA");
  struct {
    const char* Text;
    const char* Message;
  } refused[] = {
      {"SierpinskiIFS", "Cannot assign a TIFS because the Component reference is restricted to TTransformation"},
      {"UniformIID",
       "Cannot assign a TIIDUniformSelector because the Component reference is restricted to TTransformation"},
      {"NoSuchMap", "Invalid property value"}};
  // A component of another class and an unknown name both raise Exception with the message given
  // above. Neither changes the item.
  for (const auto& c : refused) {
    try {
      e->SetValue(c.Text);
      ADD_FAILURE() << c.Text;
    } catch (const Exception& x) {
      EXPECT_EQ(x.Message(), c.Message);
    }
    EXPECT_EQ(item->Component(), contractA);
  }
}

TEST_F(ComponentReferencePropertyEditor, IsReachedFromTheIFSsPropertiesAsAGridWalksThem) {
  std::unique_ptr<TPropertyEditor> transforms;
  for (auto& e : GetPersistentProperties({ifs}, hook.get()))
    if (e->GetName() == "Transforms") transforms = std::move(e);
  ASSERT_NE(transforms, nullptr);
  // A list's sub-properties are its items, named by index. An item holding a component shows the
  // component's name; an empty one shows its class name.
  auto items = transforms->SubProperties();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->GetName(), "0");
  EXPECT_EQ(items[0]->GetValue(), "ContractB");
  EXPECT_EQ(items[1]->GetValue(), "TComponentReferenceItem");
  auto component = items[1]->SubProperties();
  ASSERT_EQ(component.size(), 1u);
  EXPECT_EQ(component[0]->ClassType(), TComponentReferencePropertyEditor::EditorClass());
  EXPECT_EQ(component[0]->ValueList(), (TNames{"(none)", "ContractA", "Spin", "ContractB"}));
}

TEST_F(ComponentReferencePropertyEditor, AFreedComponentLeavesTheListAndTheItem) {
  auto e = ItemEditor(0, hook.get());
  // Freeing the held component clears item 0 and drops ContractB from the choices. An editor
  // created beforehand sees both changes.
  contractB->Free();
  EXPECT_EQ(e->GetValue(), "(none)");
  EXPECT_EQ(e->ValueList(), (TNames{"(none)", "ContractA", "Spin"}));
}

}  // namespace
