#pragma once
// Small component classes with every kind of stored value, for the streaming tests and the
// document reader fuzzer.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Streaming.h"
#include "platform/TypeInfo.h"

enum TTestShape { tsRound, tsSquare, tsTriangle };
QM_ENUM_TYPE(TTestShape, "tsRound", "tsSquare", "tsTriangle")

// Four Singles stored as one data block "Coordinates" of exactly their 16 bytes (another size is
// refused as a value of the wrong form), written only when they differ from the construction
// values; X and Y are published but never stored.
class TTestPoint : public TPersistent {
  QM_CLASS(TTestPoint, TPersistent)
  TTestPoint(float AX, float AY, float AZ, float AW);
  float X() const { return FValues[0]; }
  float Y() const { return FValues[1]; }
  void SetX(float AValue) { FValues[0] = AValue; }
  void SetY(float AValue) { FValues[1] = AValue; }
  float Value(int AIndex) const { return FValues[AIndex]; }
  void SetValues(float AX, float AY, float AZ, float AW);
  void DefineProperties(TFiler& AFiler) override;

protected:
  ~TTestPoint() override = default;

private:
  float FValues[4];
  float FInitial[4];
};

// A reference item whose collection restricts the referenced class.
class TTestRefItem : public TCollectionItem {
  QM_CLASS(TTestRefItem, TCollectionItem)
  explicit TTestRefItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  TComponent* Component() const { return FComponent; }
  void SetComponent(TComponent* AValue);

protected:
  ~TTestRefItem() override = default;

private:
  TComponent* FComponent = nullptr;
};

class TTestRefCollection : public TOwnedCollection {
  QM_CLASS(TTestRefCollection, TOwnedCollection)
  TTestRefCollection(TPersistent* AOwner, TClass ARestriction)
      : TOwnedCollection(AOwner, TTestRefItem::StaticClass()), FRestriction(ARestriction) {}
  TClass Restriction() const { return FRestriction; }
  TTestRefItem* Item(int AIndex) const { return static_cast<TTestRefItem*>(Items(AIndex)); }

protected:
  ~TTestRefCollection() override { Clear(); }

private:
  TClass FRestriction;
};

class TTestThing : public TComponent {
  QM_CLASS(TTestThing, TComponent)
  explicit TTestThing(TComponent* AOwner);

  int32_t FCount = 0;
  float FRatio = 1;
  float FScale = 1;
  bool FEnabled = true;
  TTestShape FShape = tsRound;
  std::string FCaption;
  int32_t FLimit = 0;
  TTestThing* FBuddy = nullptr;
  TComponent* FOther = nullptr;
  std::vector<uint8_t> FBlob;
  int FRatioSets = 0;  // calls of the Ratio write accessor

  void SetRatio(float AValue) {
    FRatio = AValue;
    ++FRatioSets;
  }
  void SetCount(int32_t AValue);
  TTestRefCollection* Items() const { return FItems; }
  TTestPoint* Point() const { return FPoint; }
  void DefineProperties(TFiler& AFiler) override;

  // Live components of the test classes, for leak checks, and all ever constructed.
  static int Live;
  static int Created;

protected:
  ~TTestThing() override;

private:
  TTestRefCollection* FItems;
  TTestPoint* FPoint;
};

// Another class, for references of the wrong class.
class TTestOther : public TComponent {
  QM_CLASS(TTestOther, TComponent)
  explicit TTestOther(TComponent* AOwner) : TComponent(AOwner) {
    ++TTestThing::Live;
    ++TTestThing::Created;
  }

protected:
  ~TTestOther() override { --TTestThing::Live; }
};

// Resolves the test classes and TDataModule by name, letter case ignored.
TClass FindTestClass(std::string_view AName);
