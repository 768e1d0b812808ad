#include "prop_edit_test_classes.h"

#include "platform/Exceptions.h"

const TTypeInfo* PeSideCountType() {
  static const auto info = MakeSubrangeTypeInfo("TPeSideCount", 0, 20);
  return info.get();
}

QM_IMPLEMENT_CLASS(TPePoint)
void TPePoint::DeclareProperties(TPropertyList& P) {
  P.Add("X", &TPePoint::FX, &TPePoint::FX);
  P.Add("Y", &TPePoint::FY, &TPePoint::FY);
  P.Add("Z", &TPePoint::FZ, &TPePoint::FZ);
}

QM_IMPLEMENT_COMPONENT(TPeShape)
void TPeShape::DeclareProperties(TPropertyList& P) {
  P.Add("Sides", &TPeShape::FSides, &TPeShape::FSides).Type(PeSideCountType());
  P.Add("Scale", &TPeShape::FScale, &TPeShape::SetScale);
  P.Add("Visible", &TPeShape::FVisible, &TPeShape::FVisible);
  P.Add("Kind", &TPeShape::FKind, &TPeShape::FKind);
  P.Add("Caption", &TPeShape::FCaption, &TPeShape::FCaption);
  P.Add("Count", &TPeShape::FCount, nullptr);
  P.Add("Partner", &TPeShape::Partner, &TPeShape::SetPartner);
  P.Add("Origin", &TPeShape::Origin, nullptr);
  P.Add("Items", &TPeShape::Items, nullptr);
}

TPeShape::TPeShape(TComponent* AOwner)
    : TComponent(AOwner), FOrigin(new TPePoint), FItems(new TOwnedCollection(this, TPeItem::StaticClass())) {}

TPeShape::~TPeShape() = default;

void TPeShape::SetPartner(TPeShape* Value) {
  if (Value && Value->Name() == "Forbidden") throw EPropertyError("Forbidden partner");
  FPartner = Value;
}

QM_IMPLEMENT_COMPONENT(TPeCircle)
void TPeCircle::DeclareProperties(TPropertyList& P) { P.Add("Radius", &TPeCircle::FRadius, &TPeCircle::FRadius); }

QM_IMPLEMENT_COMPONENT(TPeOther)
void TPeOther::DeclareProperties(TPropertyList&) {}

QM_IMPLEMENT_ITEM(TPeItem)
void TPeItem::DeclareProperties(TPropertyList& P) { P.Add("Component", &TPeItem::Component, &TPeItem::SetComponent); }

void TPeItem::SetComponent(TComponent* Value) {
  if (Value && !Value->InheritsFrom(TPeShape::StaticClass()))
    throw Exception("Cannot assign a " + Value->ClassName() +
                    " because the Component reference is restricted to TPeShape");
  FComponent = Value;
}
