#pragma once
// Collections: ordered lists of items of one item class, created through the item class's
// virtual constructor. The collection owns its items and frees them from the last to the first.
#include <string>
#include <vector>

#include "platform/Persistent.h"

class TCollectionItem;

class TCollection : public TPersistent {
  QM_CLASS(TCollection, TPersistent)

  explicit TCollection(TClass AItemClass);

  TClass ItemClass() const { return FItemClass; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // The item at AIndex; "List index (%d) out of bounds" outside 0..Count-1.
  TCollectionItem* Items(int AIndex) const;
  // A new item at the end, made by the item class's virtual constructor.
  TCollectionItem* Add();
  // Frees every item, the last first.
  void Clear();
  void Delete(int AIndex);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  // From another collection: Clear, then one new item per source item, assigned from it.
  void Assign(TPersistent* ASource) override;
  // Owner path, a point and the name of the owner's property that holds this collection.
  std::string GetNamePath() const override;
  // The name of the owner's published property whose value is this collection; empty when none.
  std::string PropName() const;

  // Told of changes of an item (nullptr: of the whole collection), outside updates.
  virtual void Update(TCollectionItem* AItem);

protected:
  ~TCollection() override;
  void Changed();

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* AItem);
  void RemoveItem(TCollectionItem* AItem);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
};

// A collection with an owner for name paths (the object whose property holds it).
class TOwnedCollection : public TCollection {
  QM_CLASS(TOwnedCollection, TCollection)

  TOwnedCollection(TPersistent* AOwner, TClass AItemClass) : TCollection(AItemClass), FOwner(AOwner) {}
  TPersistent* GetOwner() const override { return FOwner; }

protected:
  ~TOwnedCollection() override = default;

private:
  TPersistent* FOwner;
};

class TCollectionItem : public TPersistent {
  QM_CLASS(TCollectionItem, TPersistent)

  // Joins ACollection at its end (when given).
  explicit TCollectionItem(TCollection* ACollection);

  TCollection* Collection() const { return FCollection; }
  void SetCollection(TCollection* AValue);
  int Index() const;
  void SetIndex(int AValue);
  // The text lists show for the item; the base gives the class name.
  virtual std::string GetDisplayName() const;
  std::string DisplayName() const { return GetDisplayName(); }
  // "<collection path>[<index>]", or the class name outside a collection.
  std::string GetNamePath() const override;
  TPersistent* GetOwner() const override { return FCollection; }

protected:
  ~TCollectionItem() override;
  // Reports a change to the collection (AAllItems: of the whole collection).
  void Changed(bool AAllItems);

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};
