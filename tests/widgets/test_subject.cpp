#include "test_subject.h"

#include "platform/Format.h"

QM_IMPLEMENT_COMPONENT(TTestSubject)

const TTypeInfo* LevelIntTypeInfo() {
  static const auto info = MakeSubrangeTypeInfo("TLevelInt", 0, 20);
  return info.get();
}

void TTestSubject::DeclareProperties(TPropertyList& P) {
  P.Add("Level", &TTestSubject::Level, &TTestSubject::SetLevel).Type(LevelIntTypeInfo());
  P.Add("Enabled", &TTestSubject::Enabled, &TTestSubject::SetEnabled);
  P.Add("Mode", &TTestSubject::Mode, &TTestSubject::SetMode);
  P.Add("Distance", &TTestSubject::Distance, &TTestSubject::SetDistance);
}

void TTestSubject::SetLevel(int32_t Value) {
  ++LevelWrites;
  if (Value == 13) throw Exception(Format("Level %d is not allowed", {Value}));
  FLevel = Value;
}

void TTestSubject::SetEnabled(bool Value) {
  ++EnabledWrites;
  FEnabled = Value;
}

void TTestSubject::SetMode(TTestMode Value) {
  ++ModeWrites;
  if (RefuseThird && Value == tmThird) throw EPropertyError("tmThird is refused");
  FMode = Value;
}

void TTestSubject::SetDistance(float Value) {
  ++DistanceWrites;
  if (Value < 0) throw Exception("Distance must not be negative");
  FDistance = Value;
}

QM_IMPLEMENT_CLASS(TTestPoint)
QM_IMPLEMENT_ITEM(TTestReferenceItem)
QM_IMPLEMENT_COMPONENT(TGridSubject)

void TTestPoint::DeclareProperties(TPropertyList& P) {
  P.Add("X", &TTestPoint::X, &TTestPoint::SetX);
  P.Add("Y", &TTestPoint::Y, &TTestPoint::SetY);
  P.Add("Z", &TTestPoint::Z, &TTestPoint::SetZ);
}

void TTestPoint::SetZ(float Value) {
  if (Value > 100) throw Exception("Z must not exceed 100");
  Z = Value;
}

void TTestReferenceItem::DeclareProperties(TPropertyList& P) {
  P.Add("Component", &TTestReferenceItem::Component, &TTestReferenceItem::SetComponent);
}

TGridSubject::TGridSubject(TComponent* AOwner)
    : TTestSubject(AOwner),
      FCoords(new TTestPoint()),
      FItems(new TOwnedCollection(this, TTestReferenceItem::StaticClass())) {}

TGridSubject::~TGridSubject() { FItems->Clear(); }

void TGridSubject::DeclareProperties(TPropertyList& P) {
  P.Add("Caption", &TGridSubject::Caption, &TGridSubject::SetCaption);
  P.Add("Target", &TGridSubject::Target, &TGridSubject::SetTarget);
  P.Add("Coords", &TGridSubject::Coords, nullptr);
  P.Add("Items", &TGridSubject::Items, nullptr);
  P.Add("Secret", &TGridSubject::Secret, &TGridSubject::Secret);
}
