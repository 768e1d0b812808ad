#include "platform/PersistentSelectionList.h"

#include <algorithm>

#include "platform/Exceptions.h"

TPersistentSelectionList::TPersistentSelectionList(std::initializer_list<TPersistent*> Objects) {
  for (TPersistent* o : Objects) Add(o);
}

TPersistent* TPersistentSelectionList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TPersistentSelectionList::Add(TPersistent* Object) {
  if (Object) FItems.push_back(Object);
}

void TPersistentSelectionList::Remove(TPersistent* Object) { std::erase(FItems, Object); }

int TPersistentSelectionList::IndexOf(const TPersistent* Object) const {
  auto it = std::find(FItems.begin(), FItems.end(), Object);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}
