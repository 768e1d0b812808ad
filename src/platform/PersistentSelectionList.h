#pragma once
// TPersistentSelectionList: the objects being edited, in order. It refers to the objects and
// owns none of them; copying copies the references.
#include <initializer_list>
#include <vector>

class TPersistent;

class TPersistentSelectionList {
public:
  TPersistentSelectionList() = default;
  TPersistentSelectionList(std::initializer_list<TPersistent*> Objects);

  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  // The object at Index; "List index (%d) out of bounds" outside 0..Count-1.
  TPersistent* Items(int Index) const;
  // The first object, or nullptr for an empty selection.
  TPersistent* First() const { return FItems.empty() ? nullptr : FItems.front(); }
  // Appends the object; nil is not added.
  void Add(TPersistent* Object);
  // Takes the object out (every occurrence).
  void Remove(TPersistent* Object);
  int IndexOf(const TPersistent* Object) const;
  void Clear() { FItems.clear(); }
  // Makes this list a copy of Source.
  void Assign(const TPersistentSelectionList& Source) { FItems = Source.FItems; }
  // The same objects in the same order.
  bool IsEqual(const TPersistentSelectionList& Other) const { return FItems == Other.FItems; }
  friend bool operator==(const TPersistentSelectionList& L, const TPersistentSelectionList& R) { return L.IsEqual(R); }

  const std::vector<TPersistent*>& List() const { return FItems; }

private:
  std::vector<TPersistent*> FItems;
};
