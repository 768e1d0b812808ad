/*
 * Implements the streaming test classes. TTestThing publishes one property of each kind the reader
 * and writer handle, with defaults and Stored predicates deciding what is written, plus a Blob
 * data block; TTestPoint stores its four values as one binary block, and TTestRefItem refuses
 * references outside its collection's restriction class. TTestThing and TTestOther share Live and
 * Created counters, raised on construction, with Live lowered on destruction, for the reader's
 * leak checks. FindTestClass is the class resolver handed to the reader.
 */
#include "streaming_test_classes.h"

#include <cstring>

#include "platform/DataModule.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Format.h"
#include "platform/Strings.h"

QM_IMPLEMENT_CLASS(TTestPoint)
QM_IMPLEMENT_ITEM(TTestRefItem)
QM_IMPLEMENT_CLASS(TTestRefCollection)
QM_IMPLEMENT_COMPONENT(TTestThing)
QM_IMPLEMENT_COMPONENT(TTestOther)

int TTestThing::Live = 0;
int TTestThing::Created = 0;

// FInitial keeps the construction values so DefineProperties can tell whether Coordinates differs
// from them and must be written.
TTestPoint::TTestPoint(float AX, float AY, float AZ, float AW) {
  SetValues(AX, AY, AZ, AW);
  std::memcpy(FInitial, FValues, sizeof FValues);
}

void TTestPoint::SetValues(float AX, float AY, float AZ, float AW) {
  FValues[0] = AX;
  FValues[1] = AY;
  FValues[2] = AZ;
  FValues[3] = AW;
}

void TTestPoint::DeclareProperties(TPropertyList& AList) {
  // X and Y can be read and set through a path such as Point.X = 7 but are never written;
  // Coordinates carries their values.
  auto never = [](const TPersistent*) { return false; };
  AList.Add("X", &TTestPoint::X, &TTestPoint::SetX).Stored(never);
  AList.Add("Y", &TTestPoint::Y, &TTestPoint::SetY).Stored(never);
}

void TTestPoint::DefineProperties(TFiler& AFiler) {
  // The reader refuses any block not exactly sizeof FValues bytes with the invalid-value error
  // before copying; the last argument decides whether the block is written, comparing all four
  // values with those from construction.
  AFiler.DefineBinaryProperty(
      "Coordinates",
      [this](const std::vector<uint8_t>& ABytes) {
        if (ABytes.size() != sizeof FValues) InvalidValueError();
        std::memcpy(FValues, ABytes.data(), sizeof FValues);
      },
      [this] {
        std::vector<uint8_t> bytes(sizeof FValues);
        std::memcpy(bytes.data(), FValues, sizeof FValues);
        return bytes;
      },
      std::memcmp(FValues, FInitial, sizeof FValues) != 0);
}

void TTestRefItem::DeclareProperties(TPropertyList& AList) {
  AList.Add("Component", &TTestRefItem::Component, &TTestRefItem::SetComponent);
}

void TTestRefItem::SetComponent(TComponent* AValue) {
  // A missing collection is allowed and then any component passes; nil always passes.
  auto* c = static_cast<TTestRefCollection*>(Collection());
  if (AValue && c && !AValue->InheritsFrom(c->Restriction()))
    throw EComponentError(Format("Cannot assign a %s because the Component reference is restricted to %s",
                                 {AValue->ClassName(), c->Restriction()->ClassName()}));
  FComponent = AValue;
}

void TTestRefCollection::DeclareProperties(TPropertyList&) {}
void TTestOther::DeclareProperties(TPropertyList&) {}

// Items are restricted to TTestThing, so an item referring to a TTestOther is refused; the point
// starts at 0, 0, 0, 1, which FInitial records.
TTestThing::TTestThing(TComponent* AOwner)
    : TComponent(AOwner),
      FItems(new TTestRefCollection(this, TTestThing::StaticClass())),
      FPoint(new TTestPoint(0, 0, 0, 1)) {
  ++Live;
  ++Created;
}

// Frees the owned collection and point, then lowers Live, so freeing a tree after a failed read
// brings Live back to where it was.
TTestThing::~TTestThing() {
  FreeObject(FItems);
  FreeObject(FPoint);
  --Live;
}

// A negative value raises a reading error of its own, which the reader reports with the property
// path.
void TTestThing::SetCount(int32_t AValue) {
  if (AValue < 0) throw EInvalidOperation("Count must not be negative");
  FCount = AValue;
}

// Defaults decide what the writer leaves out: Count 0, Scale 1, Enabled True and Shape tsRound;
// Ratio has none and is always written. Count and Ratio are set through accessors, the rest
// straight into fields, and Items and Point, having no write accessor, are filled in place.
void TTestThing::DeclareProperties(TPropertyList& AList) {
  AList.Add("Count", &TTestThing::FCount, &TTestThing::SetCount).Default(0);
  AList.Add("Ratio", &TTestThing::FRatio, &TTestThing::SetRatio);
  AList.Add("Scale", &TTestThing::FScale, &TTestThing::FScale).DefaultSingle(1);
  AList.Add("Enabled", &TTestThing::FEnabled, &TTestThing::FEnabled).Default(1);
  AList.Add("Shape", &TTestThing::FShape, &TTestThing::FShape).Default(tsRound);
  AList.Add("Caption", &TTestThing::FCaption, &TTestThing::FCaption).Stored([](const TPersistent* AObject) {
    return !static_cast<const TTestThing*>(AObject)->FCaption.empty();
  });
  AList.Add("Limit", &TTestThing::FLimit, &TTestThing::FLimit).Stored([](const TPersistent* AObject) {
    return static_cast<const TTestThing*>(AObject)->FCount > 5;
  });
  AList.Add("Buddy", &TTestThing::FBuddy, &TTestThing::FBuddy);
  AList.Add("Other", &TTestThing::FOther, &TTestThing::FOther);
  AList.Add("Items", &TTestThing::Items, nullptr);
  AList.Add("Point", &TTestThing::Point, nullptr);
}

void TTestThing::DefineProperties(TFiler& AFiler) {
  // The base definitions come first, so left and top are written before Blob.
  TComponent::DefineProperties(AFiler);
  AFiler.DefineBinaryProperty(
      "Blob", [this](const std::vector<uint8_t>& ABytes) { FBlob = ABytes; }, [this] { return FBlob; }, !FBlob.empty());
}

// Only these four classes resolve, so a block naming TTestRefItem fails as an unknown class; null
// means not found.
TClass FindTestClass(std::string_view AName) {
  for (TClass c :
       {TDataModule::StaticClass(), TTestThing::StaticClass(), TTestOther::StaticClass(), TComponent::StaticClass()})
    if (SameText(c->ClassName(), AName)) return c;
  return nullptr;
}
