#pragma once
// TPersistentSelectionList: the objects being edited, in order. It refers to the objects and
// owns none of them; copying copies the references.
#include <initializer_list>
#include <vector>

class TPersistent;

class TPersistentSelectionList {
public:
  TPersistentSelectionList() = default;
  TPersistentSelectionList(std::initializer_list<TPersistent*> AObjects);

  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  // The object at AIndex; "List index (%d) out of bounds" outside 0..Count-1.
  TPersistent* Items(int AIndex) const;
  // The first object, or nullptr for an empty selection.
  TPersistent* First() const { return FItems.empty() ? nullptr : FItems.front(); }
  // Appends the object; nil is not added.
  void Add(TPersistent* AObject);
  // Takes the object out (every occurrence).
  void Remove(TPersistent* AObject);
  int IndexOf(const TPersistent* AObject) const;
  void Clear() { FItems.clear(); }
  // Makes this list a copy of ASource.
  void Assign(const TPersistentSelectionList& ASource) { FItems = ASource.FItems; }
  // The same objects in the same order.
  bool IsEqual(const TPersistentSelectionList& AOther) const { return FItems == AOther.FItems; }
  friend bool operator==(const TPersistentSelectionList& ALeft, const TPersistentSelectionList& ARight) {
    return ALeft.IsEqual(ARight);
  }

  const std::vector<TPersistent*>& List() const { return FItems; }

private:
  std::vector<TPersistent*> FItems;
};
