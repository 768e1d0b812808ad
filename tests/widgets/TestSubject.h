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
  void SetLevel(int32_t Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TTestMode Mode() const { return FMode; }
  // Refuses tmThird while RefuseThird is set.
  void SetMode(TTestMode Value);
  float Distance() const { return FDistance; }
  // Refuses negative values with "Distance must not be negative".
  void SetDistance(float Value);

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
