/*
 * Implements run-time class descriptions: name, parent, property declarer and factories, with the
 * property list built on first request from the parent's full list plus the class's own.
 * InheritsFrom walks the parent chain, and the Create methods raise for a class without that
 * factory. TObject supplies the root description and Free, which runs BeforeDestruction before
 * deleting.
 */
#include "platform/Object.h"

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "platform/TypeInfo.h"

TClassInfo::TClassInfo(const char* AName, TClass AParent, TDeclareProc ADeclare, TComponentFactory AComponentFactory,
                       TItemFactory AItemFactory)
    : FName(AName),
      FParent(AParent),
      FDeclare(ADeclare),
      FComponentFactory(AComponentFactory),
      FItemFactory(AItemFactory),
      FTypeInfo(std::make_unique<TTypeInfo>()) {
  // Each class gets a tkClass type description that points back at it, so a property can be typed
  // by a class.
  FTypeInfo->Kind = TTypeKind::tkClass;
  FTypeInfo->Name = FName;
  FTypeInfo->ClassType = this;
}

bool TClassInfo::IsComponentClass() const { return InheritsFrom(TComponent::StaticClass()); }

bool TClassInfo::IsItemClass() const { return InheritsFrom(TCollectionItem::StaticClass()); }

TClassInfo::~TClassInfo() = default;

bool TClassInfo::InheritsFrom(TClass AClass) const {
  for (TClass c = this; c; c = c->FParent)
    if (c == AClass) return true;
  return false;
}

TComponent* TClassInfo::CreateComponent(TComponent* AOwner) const {
  if (!FComponentFactory) throw EInvalidOperation("Class " + FName + " is not a component class");
  return FComponentFactory(AOwner);
}

TCollectionItem* TClassInfo::CreateItem(TCollection* ACollection) const {
  if (!FItemFactory) throw EInvalidOperation("Class " + FName + " is not a collection item class");
  return FItemFactory(ACollection);
}

void TClassInfo::BuildProperties() const {
  if (FBuilt) return;
  FBuilt = true;
  // The parent's Properties() builds its own list on demand, so ancestors come first: a parent
  // list [A, B] and own [C] give [A, B, C].
  if (FParent) FAll = FParent->Properties();
  FOwn = std::make_unique<TPropertyList>(this);
  if (FDeclare) FDeclare(*FOwn);
  // FOwn owns the declared entries; FAll only points into them and into the ancestors' lists.
  for (const auto& p : FOwn->Own()) FAll.push_back(p.get());
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
  BuildProperties();
  return FAll;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view AName) const {
  for (const TPropInfo* p : Properties())
    if (SameText(p->Name, AName)) return p;
  return nullptr;
}

TClass TObject::StaticClass() {
  // The root has no parent, so every InheritsFrom walk ends here, and it has neither factory.
  static const TClassInfo info("TObject", nullptr, &TObject::DeclareProperties, nullptr, nullptr);
  return &info;
}

void TObject::DeclareProperties(TPropertyList&) {}

const std::string& TObject::ClassName() const { return ClassType()->ClassName(); }

bool TObject::InheritsFrom(TClass AClass) const { return ClassType()->InheritsFrom(AClass); }

void TObject::Free() {
  BeforeDestruction();
  delete this;
}
