/*
 * Publishes four properties of TTestSubject, with Level typed by the 0..20 subrange. Each setter
 * increments its counter before any check, so a refused write still counts.
 */
#include "TestSubject.h"

#include "platform/Format.h"

QM_IMPLEMENT_COMPONENT(TTestSubject)

const TTypeInfo* LevelIntTypeInfo() {
  // Built on the first call only; the function-local static keeps it alive, so the returned
  // pointer stays valid.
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
  // Counting first means a refused 13 still raises LevelWrites, which lets a test tell an
  // attempted write from none.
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
