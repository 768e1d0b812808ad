#pragma once
// TComponentNameIndex: an owner's components that have a name, found by name with letter case
// ignored in constant time. One flat table of (hash, component) slots with linear probing: a
// lookup reads one or two neighbouring slots and then the one component whose hash matches, and
// nothing is allocated per component, so the index stays small and quick in large documents.
// The names are the components' own (Name()); a component leaves the index before its name
// changes and joins it again after.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TComponent;

class TComponentNameIndex {
public:
  // The component indexed under AName, or nullptr.
  TComponent* Find(std::string_view AName) const;
  // Indexes AComponent under its (non-empty) name, unless another component is indexed under it.
  void Add(TComponent* AComponent);
  // Takes AComponent out when it is the one indexed under its name.
  void Remove(TComponent* AComponent);

  // The hash of a name, letter case ignored.
  static uint64_t Hash(std::string_view AName);

private:
  struct TSlot {
    uint64_t Hash = 0;
    TComponent* Component = nullptr;  // nullptr: a free slot
  };

  // The slot of AName, or of the free slot where the probe for it ends.
  size_t Probe(std::string_view AName, uint64_t AHash) const;
  void Grow();

  std::vector<TSlot> FSlots;  // a power of two long, at most three quarters taken
  size_t FCount = 0;
};
