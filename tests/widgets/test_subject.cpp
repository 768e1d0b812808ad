/*
 * Implements the setters and property registrations of the test components. Each TTestSubject
 * setter increments its counter before checking its value, throws for refused values, and stores
 * only otherwise. DeclareProperties pairs each published name with its getter and setter, and
 * Level gets the 0..20 subrange type that sets a control's range.
 */
#include "test_subject.h"

#include "platform/Format.h"

QM_IMPLEMENT_COMPONENT(TTestSubject)

const TTypeInfo* LevelIntTypeInfo() {
  // Built once on first call; the static keeps the returned pointer valid for later calls.
  static const auto info = MakeSubrangeTypeInfo("TLevelInt", 0, 20);
  return info.get();
}

void TTestSubject::DeclareProperties(TPropertyList& AList) {
  AList.Add("Level", &TTestSubject::Level, &TTestSubject::SetLevel).Type(LevelIntTypeInfo());
  AList.Add("Enabled", &TTestSubject::Enabled, &TTestSubject::SetEnabled);
  AList.Add("Mode", &TTestSubject::Mode, &TTestSubject::SetMode);
  AList.Add("Distance", &TTestSubject::Distance, &TTestSubject::SetDistance);
}

void TTestSubject::SetLevel(int32_t AValue) {
  // Counting before the check means a refused write is also counted.
  ++LevelWrites;
  if (AValue == 13) throw Exception(Format("Level %d is not allowed", {AValue}));
  FLevel = AValue;
}

void TTestSubject::SetEnabled(bool AValue) {
  ++EnabledWrites;
  FEnabled = AValue;
}

void TTestSubject::SetMode(TTestMode AValue) {
  ++ModeWrites;
  // Only tmThird is refused, and only while RefuseThird is set; the stored mode stays as it was.
  if (RefuseThird && AValue == tmThird) throw EPropertyError("tmThird is refused");
  FMode = AValue;
}

void TTestSubject::SetDistance(float AValue) {
  ++DistanceWrites;
  if (AValue < 0) throw Exception("Distance must not be negative");
  FDistance = AValue;
}

QM_IMPLEMENT_CLASS(TTestPoint)
QM_IMPLEMENT_ITEM(TTestReferenceItem)
QM_IMPLEMENT_COMPONENT(TGridSubject)

void TTestPoint::DeclareProperties(TPropertyList& AList) {
  AList.Add("X", &TTestPoint::X, &TTestPoint::SetX);
  AList.Add("Y", &TTestPoint::Y, &TTestPoint::SetY);
  AList.Add("Z", &TTestPoint::Z, &TTestPoint::SetZ);
}

void TTestPoint::SetZ(float AValue) {
  // The check is strictly greater than 100, so 100 itself is stored.
  if (AValue > 100) throw Exception("Z must not exceed 100");
  Z = AValue;
}

void TTestReferenceItem::DeclareProperties(TPropertyList& AList) {
  AList.Add("Component", &TTestReferenceItem::Component, &TTestReferenceItem::SetComponent);
}

TGridSubject::TGridSubject(TComponent* AOwner)
    : TTestSubject(AOwner),
      FCoords(new TTestPoint()),
      FItems(new TOwnedCollection(this, TTestReferenceItem::StaticClass())) {}

TGridSubject::~TGridSubject() { FItems->Clear(); }

void TGridSubject::DeclareProperties(TPropertyList& AList) {
  AList.Add("Caption", &TGridSubject::Caption, &TGridSubject::SetCaption);
  AList.Add("Target", &TGridSubject::Target, &TGridSubject::SetTarget);
  // A null setter registers Coords and Items for reading only; their contents change through the
  // returned objects.
  AList.Add("Coords", &TGridSubject::Coords, nullptr);
  AList.Add("Items", &TGridSubject::Items, nullptr);
  // Secret is registered through its data member for both reading and writing.
  AList.Add("Secret", &TGridSubject::Secret, &TGridSubject::Secret);
}
