/*
 * Registers the test document's classes with their published properties and implements the two
 * write accessors that refuse values. Each DeclareProperties adds a named property with a reader
 * and a writer. A writer of nullptr leaves the property without write access. TPeShape builds its
 * own point and item collection in its constructor. Partner and TPeItem's Component go through
 * setters that throw before anything is stored.
 */
#include "prop_edit_test_classes.h"

#include "platform/Exceptions.h"

const TTypeInfo* PeSideCountType() {
  // Built on the first call and held by the static, so the pointer returned on every later call
  // stays valid.
  static const auto info = MakeSubrangeTypeInfo("TPeSideCount", 0, 20);
  return info.get();
}

QM_IMPLEMENT_CLASS(TPePoint)
void TPePoint::DeclareProperties(TPropertyList& AList) {
  AList.Add("X", &TPePoint::FX, &TPePoint::FX);
  AList.Add("Y", &TPePoint::FY, &TPePoint::FY);
  AList.Add("Z", &TPePoint::FZ, &TPePoint::FZ);
}

QM_IMPLEMENT_COMPONENT(TPeShape)
void TPeShape::DeclareProperties(TPropertyList& AList) {
  // Sides gets the 0..20 subrange in place of its field's plain integer type, so its editor
  // refuses 21 or -1.
  AList.Add("Sides", &TPeShape::FSides, &TPeShape::FSides).Type(PeSideCountType());
  // Scale writes through SetScale rather than the field, so each accepted text raises ScaleWrites
  // by one.
  AList.Add("Scale", &TPeShape::FScale, &TPeShape::SetScale);
  AList.Add("Visible", &TPeShape::FVisible, &TPeShape::FVisible);
  AList.Add("Kind", &TPeShape::FKind, &TPeShape::FKind);
  AList.Add("Caption", &TPeShape::FCaption, &TPeShape::FCaption);
  // No writer, so the editor marks Count read-only and refuses every text.
  AList.Add("Count", &TPeShape::FCount, nullptr);
  AList.Add("Partner", &TPeShape::Partner, &TPeShape::SetPartner);
  // Origin and Items are read through getters with no writer, so the owned point and collection
  // cannot be replaced through the property.
  AList.Add("Origin", &TPeShape::Origin, nullptr);
  AList.Add("Items", &TPeShape::Items, nullptr);
}

TPeShape::TPeShape(TComponent* AOwner)
    : TComponent(AOwner), FOrigin(new TPePoint), FItems(new TOwnedCollection(this, TPeItem::StaticClass())) {}

TPeShape::~TPeShape() = default;

void TPeShape::SetPartner(TPeShape* AValue) {
  // A null partner is allowed. A shape named "Forbidden" throws before FPartner is assigned, so
  // the previous partner stays.
  if (AValue && AValue->Name() == "Forbidden") throw EPropertyError("Forbidden partner");
  FPartner = AValue;
}

QM_IMPLEMENT_COMPONENT(TPeCircle)
void TPeCircle::DeclareProperties(TPropertyList& AList) {
  AList.Add("Radius", &TPeCircle::FRadius, &TPeCircle::FRadius);
}

QM_IMPLEMENT_COMPONENT(TPeOther)
void TPeOther::DeclareProperties(TPropertyList&) {}

QM_IMPLEMENT_ITEM(TPeItem)
void TPeItem::DeclareProperties(TPropertyList& AList) {
  AList.Add("Component", &TPeItem::Component, &TPeItem::SetComponent);
}

void TPeItem::SetComponent(TComponent* AValue) {
  // Null clears the reference. Any component outside TPeShape and its subclasses throws, and the
  // message names its class; for example, a TPeOther gives "Cannot assign a TPeOther ...".
  if (AValue && !AValue->InheritsFrom(TPeShape::StaticClass()))
    throw Exception("Cannot assign a " + AValue->ClassName() +
                    " because the Component reference is restricted to TPeShape");
  FComponent = AValue;
}
