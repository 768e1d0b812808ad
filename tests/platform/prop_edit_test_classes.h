#pragma once
// A small document model for the property editor and hook tests: shapes with properties of
// every kind, an owned point with sub-properties and a collection of restricted references.
#include <cstdint>
#include <string>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/DataModule.h"
#include "platform/TypeInfo.h"

enum TPeKind { pkRound, pkSquare, pkStar };
QM_ENUM_TYPE(TPeKind, "pkRound", "pkSquare", "pkStar")

// The integer subrange 0..20 of the Sides property.
const TTypeInfo* PeSideCountType();

class TPePoint : public TPersistent {
  QM_CLASS(TPePoint, TPersistent)
  TPePoint() = default;
  float FX = 0, FY = 0, FZ = 0;

protected:
  ~TPePoint() override = default;
};

class TPeItem;

class TPeShape : public TComponent {
  QM_CLASS(TPeShape, TComponent)
  explicit TPeShape(TComponent* AOwner);
  TPePoint* Origin() const { return FOrigin.get(); }
  TCollection* Items() const { return FItems.get(); }
  // Refuses a shape named "Forbidden", as write accessors with checks of their own do.
  void SetPartner(TPeShape* AValue);
  TPeShape* Partner() const { return FPartner; }
  void SetScale(float AValue) {
    FScale = AValue;
    ++ScaleWrites;
  }

  int32_t FSides = 3;
  float FScale = 1;
  bool FVisible = true;
  TPeKind FKind = pkRound;
  std::string FCaption;
  int32_t FCount = 0;
  int ScaleWrites = 0;

protected:
  ~TPeShape() override;

private:
  TPeShape* FPartner = nullptr;
  TOwnedPtr<TPePoint> FOrigin;
  TOwnedPtr<TCollection> FItems;
};

class TPeCircle : public TPeShape {
  QM_CLASS(TPeCircle, TPeShape)
  explicit TPeCircle(TComponent* AOwner) : TPeShape(AOwner) {}
  float FRadius = 1;

protected:
  ~TPeCircle() override = default;
};

class TPeOther : public TComponent {
  QM_CLASS(TPeOther, TComponent)
  explicit TPeOther(TComponent* AOwner) : TComponent(AOwner) {}

protected:
  ~TPeOther() override = default;
};

// An item referencing a component, restricted to shapes.
class TPeItem : public TCollectionItem {
  QM_CLASS(TPeItem, TCollectionItem)
  explicit TPeItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  TComponent* Component() const { return FComponent; }
  void SetComponent(TComponent* AValue);
  std::string GetDisplayName() const override {
    return FComponent ? FComponent->Name() : TCollectionItem::GetDisplayName();
  }

protected:
  ~TPeItem() override = default;

private:
  TComponent* FComponent = nullptr;
};

// Makes a component of class T owned by AOwner and named AName.
template <class T>
T* MakeNamed(TComponent* AOwner, const std::string& AName) {
  auto* c = new T(AOwner);
  c->SetName(AName);
  return c;
}
