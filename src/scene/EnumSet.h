#pragma once
// A set of values of a small enumeration (at most 32 values), the scene objects' option sets.
#include <cstdint>
#include <initializer_list>

template <class E>
class TEnumSet {
public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> AValues) {
    for (E v : AValues) Include(v);
  }

  constexpr bool Contains(E AValue) const { return (FBits & Bit(AValue)) != 0; }
  constexpr void Include(E AValue) { FBits |= Bit(AValue); }
  constexpr void Exclude(E AValue) { FBits &= ~Bit(AValue); }
  constexpr bool Empty() const { return FBits == 0; }
  friend constexpr bool operator==(TEnumSet ALeft, TEnumSet ARight) { return ALeft.FBits == ARight.FBits; }

private:
  static constexpr uint32_t Bit(E AValue) { return uint32_t{1} << static_cast<unsigned>(AValue); }
  uint32_t FBits = 0;
};
