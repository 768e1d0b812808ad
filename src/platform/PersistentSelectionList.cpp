/*
 * The selection keeps non-nil object pointers in insertion order, with duplicates allowed. Lookups
 * and removal compare by pointer identity.
 */
#include "platform/PersistentSelectionList.h"

#include <algorithm>

#include "platform/Exceptions.h"

TPersistentSelectionList::TPersistentSelectionList(std::initializer_list<TPersistent*> AObjects) {
  for (TPersistent* o : AObjects) Add(o);
}

TPersistent* TPersistentSelectionList::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

void TPersistentSelectionList::Add(TPersistent* AObject) {
  // A nil pointer is skipped, so {nullptr, a} gives a list of one.
  if (AObject) FItems.push_back(AObject);
}

void TPersistentSelectionList::Remove(TPersistent* AObject) { std::erase(FItems, AObject); }

int TPersistentSelectionList::IndexOf(const TPersistent* AObject) const {
  auto it = std::find(FItems.begin(), FItems.end(), AObject);
  // With duplicates present, the index of the first occurrence is returned.
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}
