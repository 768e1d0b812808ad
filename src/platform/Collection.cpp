/*
 * Keeps a collection's items in a vector the collection owns, and moves an item in or out only
 * through the item's SetCollection, which calls the private InsertItem and RemoveItem, so an
 * item's constructor and destructor keep membership in step. Every membership or order change
 * calls Changed, which reaches the virtual Update only while no BeginUpdate is pending. Clear and
 * Assign bracket their work in BeginUpdate and EndUpdate, so Update(nullptr) comes once at the
 * end. Name paths walk the owners upward, for example "Module1.Items[2]".
 */
#include "platform/Collection.h"

#include <algorithm>
#include <iterator>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/ScopeGuard.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_CLASS(TCollection)
QM_IMPLEMENT_CLASS(TOwnedCollection)
QM_IMPLEMENT_ITEM(TCollectionItem)

void TCollection::DeclareProperties(TPropertyList&) {}
void TOwnedCollection::DeclareProperties(TPropertyList&) {}
void TCollectionItem::DeclareProperties(TPropertyList&) {}

TCollection::TCollection(TClass AItemClass) : FItemClass(AItemClass) {}

// Frees the items while the collection is still whole, so each item's destructor can still take
// itself out through RemoveItem.
TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Items(int AIndex) const {
  // The range check comes before the vector access, so a bad index throws EListError instead of
  // reading outside FItems.
  if (AIndex < 0 || AIndex >= Count()) ListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

// The item's constructor, TCollectionItem(this), appends it through SetCollection, so the new item
// has index Count()-1.
TCollectionItem* TCollection::Add() { return FItemClass->CreateItem(this); }

void TCollection::Clear() {
  // An empty collection returns here without an update bracket, so no Update is sent.
  if (FItems.empty()) return;
  BeginUpdate();
  {
    // Keeps BeginUpdate and EndUpdate balanced when a Free throws; on a normal exit the EndUpdate
    // below does this.
    const TFailureGuard endUpdate([this] { EndUpdate(); });
    while (!FItems.empty()) FItems.back()->Free();
  }
  EndUpdate();
}

// Items checks the range first; freeing the item removes it from FItems through its destructor.
void TCollection::Delete(int AIndex) { Items(AIndex)->Free(); }

void TCollection::EndUpdate() {
  // An unbalanced call leaves the count at 0. Only the outermost call notifies: after BeginUpdate
  // twice, the first EndUpdate leaves 1 and sends nothing, and the second reaches 0 and sends
  // Update(nullptr).
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Assign(TPersistent* ASource) {
  // A source that is not a collection goes to the TPersistent handling.
  auto* source = dynamic_cast<TCollection*>(ASource);
  if (!source) {
    TPersistent::Assign(ASource);
    return;
  }
  // Assigning to itself would Clear the very items it is about to copy from.
  if (source == this) return;
  BeginUpdate();
  {
    const TFailureGuard endUpdate([this] { EndUpdate(); });
    Clear();
    // Each new item copies one source item, so the result has source->Count() items in the
    // source's order.
    for (int i = 0; i < source->Count(); ++i) Add()->Assign(source->Items(i));
  }
  EndUpdate();
}

std::string TCollection::PropName() const {
  TPersistent* owner = GetOwner();
  if (!owner) return {};
  // The owner's class properties are searched for one of class kind whose getter returns this
  // collection; the first match names it.
  for (const TPropInfo* p : owner->ClassType()->Properties())
    if (p->Kind() == TTypeKind::tkClass && p->GetObject && p->GetObject(owner) == this) return p->Name;
  return {};
}

std::string TCollection::GetNamePath() const {
  TPersistent* owner = GetOwner();
  // With any part missing (no owner, an empty owner path, no property), the path is just the class
  // name; otherwise it is, for example, "Module1" + "." + "Items".
  if (!owner) return ClassName();
  std::string s = owner->GetNamePath();
  if (s.empty()) return ClassName();
  std::string p = PropName();
  if (p.empty()) return ClassName();
  return s + "." + p;
}

void TCollection::InsertItem(TCollectionItem* AItem) {
  FItems.push_back(AItem);
  AItem->FCollection = this;
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* AItem) {
  // From the end: Clear frees the last item first, so that emptying a long list takes linear
  // time, not quadratic.
  auto it = std::find(FItems.rbegin(), FItems.rend(), AItem);
  // std::next(it).base() is the forward iterator to the element that it points at.
  if (it != FItems.rend()) FItems.erase(std::next(it).base());
  AItem->FCollection = nullptr;
  Changed();
}

TCollectionItem::TCollectionItem(TCollection* ACollection) { SetCollection(ACollection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

// Joining again the collection it is already in changes nothing. InsertItem and RemoveItem set
// FCollection, so this method never assigns it.
void TCollectionItem::SetCollection(TCollection* AValue) {
  if (FCollection == AValue) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (AValue) AValue->InsertItem(this);
}

// Linear search: -1 both outside a collection and when the item is not found.
int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int AValue) {
  int cur = Index();
  if (cur < 0 || AValue == cur) return;
  auto& items = FCollection->FItems;
  // The target is clamped into 0..Count-1: with 3 items, SetIndex(7) on the first item moves it to
  // index 2, the end.
  if (AValue < 0) AValue = 0;
  if (AValue >= static_cast<int>(items.size())) AValue = static_cast<int>(items.size()) - 1;
  items.erase(items.begin() + cur);
  items.insert(items.begin() + AValue, this);
  // Reported as a change of the whole collection, because the indices of every item in between
  // shift.
  Changed(true);
}

std::string TCollectionItem::GetDisplayName() const { return ClassName(); }

std::string TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return Format("%s[%d]", {FCollection->GetNamePath(), Index()});
}

// Inside BeginUpdate and EndUpdate nothing is sent; the closing EndUpdate sends one
// Update(nullptr) instead.
void TCollectionItem::Changed(bool AAllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AAllItems ? nullptr : this);
}
