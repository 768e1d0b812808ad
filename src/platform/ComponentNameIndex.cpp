/*
 * Indexes an owner's named components in one open-addressing table of (hash, component) slots with
 * linear probing. Hash lowers ASCII letters, so names differing only in case collide on purpose.
 * Probe walks from hash & mask to the matching slot or the first free one. Add grows the table
 * before it would pass three quarters full, and Remove closes its gap by backward shifting, so
 * every probe still stops at a free slot.
 */
#include "platform/ComponentNameIndex.h"

#include "platform/Component.h"
#include "platform/Strings.h"

namespace {

// Only ASCII A to Z are lowered; other bytes hash unchanged.
char LowerAscii(char AChar) { return AChar >= 'A' && AChar <= 'Z' ? static_cast<char>(AChar + ('a' - 'A')) : AChar; }

}  // namespace

uint64_t TComponentNameIndex::Hash(std::string_view AName) {
  // FNV-1a over the lower-case bytes, then mixed so that the low bits, which pick the slot,
  // depend on every byte.
  uint64_t h = 14695981039346656037ull;
  for (char c : AName) {
    h ^= static_cast<unsigned char>(LowerAscii(c));
    h *= 1099511628211ull;
  }
  // Folds the high half into the low bits, which alone choose the slot through the mask.
  h ^= h >> 32;
  return h;
}

size_t TComponentNameIndex::Probe(std::string_view AName, uint64_t AHash) const {
  const size_t mask = FSlots.size() - 1;
  // Callers reach this only with a non-empty table (Find checks FCount, Add grows first), and the
  // table is never full, so the loop always stops at a free slot.
  for (size_t i = static_cast<size_t>(AHash) & mask;; i = (i + 1) & mask) {
    const TSlot& slot = FSlots[i];
    if (!slot.Component) return i;
    // The stored hash is compared first, so SameText runs only for a likely match.
    if (slot.Hash == AHash && SameText(slot.Component->Name(), AName)) return i;
  }
}

TComponent* TComponentNameIndex::Find(std::string_view AName) const {
  if (FCount == 0 || AName.empty()) return nullptr;
  return FSlots[Probe(AName, Hash(AName))].Component;
}

void TComponentNameIndex::Add(TComponent* AComponent) {
  const std::string_view name = AComponent->Name();
  if (name.empty()) return;
  // The first Add grows 0 slots to 16. With 16 slots and 12 taken, (12+1)*4 = 52 > 48 grows the
  // table to 32.
  if ((FCount + 1) * 4 > FSlots.size() * 3) Grow();
  const uint64_t hash = Hash(name);
  TSlot& slot = FSlots[Probe(name, hash)];
  // A name already indexed keeps its first component; the new one is not indexed.
  if (slot.Component) return;
  slot = {hash, AComponent};
  ++FCount;
}

void TComponentNameIndex::Remove(TComponent* AComponent) {
  const std::string_view name = AComponent->Name();
  if (FCount == 0 || name.empty()) return;
  size_t hole = Probe(name, Hash(name));
  // Another component indexed under the same name is left in place.
  if (FSlots[hole].Component != AComponent) return;
  // Backward-shift deletion: later slots of the same probe run move into the hole, so that
  // every probe still ends at the first free slot.
  const size_t mask = FSlots.size() - 1;
  for (size_t j = (hole + 1) & mask; FSlots[j].Component; j = (j + 1) & mask) {
    const size_t home = static_cast<size_t>(FSlots[j].Hash) & mask;
    // The entry at j moves into the hole when the hole lies on its probe path from home to j. With
    // mask 15, hole 3 and j 5: home 2 gives 3 ≥ 2 and moves, while home 4 gives 1 < 2 and stays.
    if (((j - home) & mask) >= ((j - hole) & mask)) {
      FSlots[hole] = FSlots[j];
      hole = j;
    }
  }
  FSlots[hole] = TSlot{};
  --FCount;
}

void TComponentNameIndex::Grow() {
  std::vector<TSlot> old = std::move(FSlots);
  // Doubles the size, keeping it a power of two so that & mask picks a slot.
  FSlots.assign(old.empty() ? 16 : old.size() * 2, TSlot{});
  const size_t mask = FSlots.size() - 1;
  for (const TSlot& slot : old) {
    if (!slot.Component) continue;
    size_t i = static_cast<size_t>(slot.Hash) & mask;
    while (FSlots[i].Component) i = (i + 1) & mask;
    FSlots[i] = slot;
  }
}
