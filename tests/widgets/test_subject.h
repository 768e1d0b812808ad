#pragma once
// Components with published properties of every kind the controls and the grid handle. Each
// setter counts its calls and refuses some values, so tests can tell a reload from a write and
// see a refused write.
#include <cstdint>
#include <string>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"

enum TTestMode { tmFirst, tmSecond, tmThird };
QM_ENUM_TYPE(TTestMode, "tmFirst", "tmSecond", "tmThird")

// "TLevelInt": integer subrange 0..20.
const TTypeInfo* LevelIntTypeInfo();

class TTestSubject : public TComponent {
  QM_CLASS(TTestSubject, TComponent)

  explicit TTestSubject(TComponent* AOwner) : TComponent(AOwner) {}

  int32_t Level() const { return FLevel; }
  // Refuses 13 with "Level 13 is not allowed".
  void SetLevel(int32_t AValue);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  TTestMode Mode() const { return FMode; }
  // Refuses tmThird while RefuseThird is set.
  void SetMode(TTestMode AValue);
  float Distance() const { return FDistance; }
  // Refuses negative values with "Distance must not be negative".
  void SetDistance(float AValue);

  int LevelWrites = 0;
  int EnabledWrites = 0;
  int ModeWrites = 0;
  int DistanceWrites = 0;
  bool RefuseThird = false;
  int Writes() const { return LevelWrites + EnabledWrites + ModeWrites + DistanceWrites; }

protected:
  ~TTestSubject() override = default;

private:
  int32_t FLevel = 20;
  bool FEnabled = true;
  TTestMode FMode = tmFirst;
  float FDistance = 1.0f;
};

// An owned persistent object with three coordinates.
class TTestPoint : public TPersistent {
  QM_CLASS(TTestPoint, TPersistent)

  TTestPoint() = default;
  float X = 0, Y = 0, Z = 0;
  void SetX(float AValue) { X = AValue; }
  void SetY(float AValue) { Y = AValue; }
  // Refuses values above 100 with "Z must not exceed 100".
  void SetZ(float AValue);

protected:
  ~TTestPoint() override = default;
};

// A collection item that refers to a component, shown by its name.
class TTestReferenceItem : public TCollectionItem {
  QM_CLASS(TTestReferenceItem, TCollectionItem)

  explicit TTestReferenceItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  TComponent* Component() const { return FComponent; }
  void SetComponent(TComponent* AValue) { FComponent = AValue; }
  std::string GetDisplayName() const override {
    return FComponent ? FComponent->Name() : TCollectionItem::GetDisplayName();
  }

protected:
  ~TTestReferenceItem() override = default;

private:
  TComponent* FComponent = nullptr;
};

// The subject of the grid: the properties of TTestSubject (ancestors' first), then a string,
// a reference, an owned object, a collection and a property that a registration hides.
class TGridSubject : public TTestSubject {
  QM_CLASS(TGridSubject, TTestSubject)

  explicit TGridSubject(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& AValue) { FCaption = AValue; }
  TGridSubject* Target() const { return FTarget; }
  void SetTarget(TGridSubject* AValue) { FTarget = AValue; }
  TTestPoint* Coords() const { return FCoords.get(); }
  TOwnedCollection* Items() const { return FItems.get(); }
  int32_t Secret = 0;

protected:
  ~TGridSubject() override;

private:
  std::string FCaption;
  TGridSubject* FTarget = nullptr;
  TOwnedPtr<TTestPoint> FCoords;
  TOwnedPtr<TOwnedCollection> FItems;
};
