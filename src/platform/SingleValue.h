#pragma once
// The change test of Single settings: a new value counts as a change only when it differs from
// the stored one in an ordered comparison; an equal value, or a NaN on either side, does not.
inline bool SingleChanged(float Old, float New) { return New < Old || New > Old; }

// Stores Value in Field when it is a change (above) and says whether it did.
inline bool ChangeSingle(float& Field, float Value) {
  if (!SingleChanged(Field, Value)) return false;
  Field = Value;
  return true;
}
