#pragma once
// The change test of Single settings: a new value counts as a change only when it differs from
// the stored one in an ordered comparison; an equal value, or a NaN on either side, does not.
inline bool SingleChanged(float AOld, float ANew) { return ANew < AOld || ANew > AOld; }

// Stores AValue in AField when it is a change (above) and says whether it did.
inline bool ChangeSingle(float& AField, float AValue) {
  if (!SingleChanged(AField, AValue)) return false;
  AField = AValue;
  return true;
}
