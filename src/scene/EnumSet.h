#pragma once
// A set of values of a small enumeration (at most 32 values), the scene objects' option sets.
#include <cstdint>
#include <initializer_list>

template <class E>
class TEnumSet {
public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> Values) {
    for (E v : Values) Include(v);
  }

  constexpr bool Contains(E Value) const { return (FBits & Bit(Value)) != 0; }
  constexpr void Include(E Value) { FBits |= Bit(Value); }
  constexpr void Exclude(E Value) { FBits &= ~Bit(Value); }
  constexpr bool Empty() const { return FBits == 0; }
  friend constexpr bool operator==(TEnumSet A, TEnumSet B) { return A.FBits == B.FBits; }

private:
  static constexpr uint32_t Bit(E Value) { return uint32_t{1} << static_cast<unsigned>(Value); }
  uint32_t FBits = 0;
};
