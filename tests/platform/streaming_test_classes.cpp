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

TTestPoint::TTestPoint(float X, float Y, float Z, float W) {
  SetValues(X, Y, Z, W);
  std::memcpy(FInitial, FValues, sizeof FValues);
}

void TTestPoint::SetValues(float X, float Y, float Z, float W) {
  FValues[0] = X;
  FValues[1] = Y;
  FValues[2] = Z;
  FValues[3] = W;
}

void TTestPoint::DeclareProperties(TPropertyList& P) {
  auto never = [](const TPersistent*) { return false; };
  P.Add("X", &TTestPoint::X, &TTestPoint::SetX).Stored(never);
  P.Add("Y", &TTestPoint::Y, &TTestPoint::SetY).Stored(never);
}

void TTestPoint::DefineProperties(TFiler& Filer) {
  Filer.DefineBinaryProperty(
      "Coordinates",
      [this](const std::vector<uint8_t>& Bytes) {
        if (!Bytes.empty()) std::memcpy(FValues, Bytes.data(), std::min(Bytes.size(), sizeof FValues));
      },
      [this] {
        std::vector<uint8_t> bytes(sizeof FValues);
        std::memcpy(bytes.data(), FValues, sizeof FValues);
        return bytes;
      },
      std::memcmp(FValues, FInitial, sizeof FValues) != 0);
}

void TTestRefItem::DeclareProperties(TPropertyList& P) {
  P.Add("Component", &TTestRefItem::Component, &TTestRefItem::SetComponent);
}

void TTestRefItem::SetComponent(TComponent* Value) {
  auto* c = static_cast<TTestRefCollection*>(Collection());
  if (Value && c && !Value->InheritsFrom(c->Restriction()))
    throw EComponentError(Format("Cannot assign a %s because the Component reference is restricted to %s",
                                 {Value->ClassName(), c->Restriction()->ClassName()}));
  FComponent = Value;
}

void TTestRefCollection::DeclareProperties(TPropertyList&) {}
void TTestOther::DeclareProperties(TPropertyList&) {}

TTestThing::TTestThing(TComponent* AOwner)
    : TComponent(AOwner),
      FItems(new TTestRefCollection(this, TTestThing::StaticClass())),
      FPoint(new TTestPoint(0, 0, 0, 1)) {
  ++Live;
  ++Created;
}

TTestThing::~TTestThing() {
  FreeObject(FItems);
  FreeObject(FPoint);
  --Live;
}

void TTestThing::SetCount(int32_t V) {
  if (V < 0) throw EInvalidOperation("Count must not be negative");
  FCount = V;
}

void TTestThing::DeclareProperties(TPropertyList& P) {
  P.Add("Count", &TTestThing::FCount, &TTestThing::SetCount).Default(0);
  P.Add("Ratio", &TTestThing::FRatio, &TTestThing::SetRatio);
  P.Add("Scale", &TTestThing::FScale, &TTestThing::FScale).DefaultSingle(1);
  P.Add("Enabled", &TTestThing::FEnabled, &TTestThing::FEnabled).Default(1);
  P.Add("Shape", &TTestThing::FShape, &TTestThing::FShape).Default(tsRound);
  P.Add("Caption", &TTestThing::FCaption, &TTestThing::FCaption).Stored([](const TPersistent* o) {
    return !static_cast<const TTestThing*>(o)->FCaption.empty();
  });
  P.Add("Limit", &TTestThing::FLimit, &TTestThing::FLimit).Stored([](const TPersistent* o) {
    return static_cast<const TTestThing*>(o)->FCount > 5;
  });
  P.Add("Buddy", &TTestThing::FBuddy, &TTestThing::FBuddy);
  P.Add("Other", &TTestThing::FOther, &TTestThing::FOther);
  P.Add("Items", &TTestThing::Items, nullptr);
  P.Add("Point", &TTestThing::Point, nullptr);
}

void TTestThing::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  Filer.DefineBinaryProperty(
      "Blob", [this](const std::vector<uint8_t>& Bytes) { FBlob = Bytes; }, [this] { return FBlob; }, !FBlob.empty());
}

TClass FindTestClass(std::string_view Name) {
  for (TClass c :
       {TDataModule::StaticClass(), TTestThing::StaticClass(), TTestOther::StaticClass(), TComponent::StaticClass()})
    if (SameText(c->ClassName(), Name)) return c;
  return nullptr;
}
