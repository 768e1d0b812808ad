#pragma once
// Method values and method lists.
//
// A TEvent<Args...> is a method bound to an object, the platform's "procedure of object": two
// values are equal when both the object and the method are the same. It holds no allocation,
// so it can be stored and compared freely.
//
//   TNotifyEvent e(this, &TMainForm::FormCreate);
//   if (e) e(Sender);
//
// The object may be of a class derived from the method's class:
//   TNotifyEvent e(this, &TBaseForm::SomethingChanged);
//
// TMethodList<Args...> is an ordered list of such values: Add appends (no duplicate check),
// Remove deletes the newest equal entry, CallAll calls from the newest to the first, each entry
// at most once, and tolerates a list that changes during the calls.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Object.h"

template <class... Args>
class TEvent {
public:
  TEvent() = default;
  template <class C, class M>
  requires std::is_base_of_v<M, C> TEvent(C* AObject, void (M::*AMethod)(Args...))
      : FData(static_cast<M*>(AObject)), FObject(IdentityOf(AObject)), FInvoke(&Invoke<M>), FType(&typeid(AMethod)) {
    static_assert(sizeof(AMethod) <= sizeof(FCode), "method pointer too large");
    std::memcpy(FCode, &AMethod, sizeof(AMethod));
  }

  explicit operator bool() const { return FInvoke != nullptr; }
  void operator()(Args... AArgs) const {
    if (FInvoke) FInvoke(FData, FCode, AArgs...);
  }
  // The identity of the object the method is bound to: for a library object the address of its
  // TObject part (the same whatever base-class pointer the method was bound through).
  const void* Data() const { return FObject; }

  friend bool operator==(const TEvent& ALeft, const TEvent& ARight) {
    if (!ALeft.FInvoke || !ARight.FInvoke) return !ALeft.FInvoke && !ARight.FInvoke;
    return ALeft.FData == ARight.FData && *ALeft.FType == *ARight.FType &&
           std::memcmp(ALeft.FCode, ARight.FCode, sizeof ALeft.FCode) == 0;
  }

private:
  template <class C>
  static const void* IdentityOf(C* AObject) {
    if constexpr (std::is_base_of_v<TObject, C>) return static_cast<const TObject*>(AObject);
    else return AObject;
  }
  template <class C>
  static void Invoke(void* AData, const unsigned char* ACode, Args... AArgs) {
    void (C::*m)(Args...);
    std::memcpy(&m, ACode, sizeof m);
    (static_cast<C*>(AData)->*m)(AArgs...);
  }

  void* FData = nullptr;
  const void* FObject = nullptr;
  void (*FInvoke)(void*, const unsigned char*, Args...) = nullptr;
  const std::type_info* FType = nullptr;
  alignas(void*) unsigned char FCode[2 * sizeof(void*)] = {};
};

using TNotifyEvent = TEvent<TObject*>;

template <class... Args>
class TMethodList {
public:
  using TMethod = TEvent<Args...>;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TMethod& Item(int AIndex) const { return FItems[static_cast<size_t>(AIndex)].Method; }
  void Add(const TMethod& AMethod) { FItems.push_back({AMethod, ++FLastId}); }
  // Deletes the newest entry equal to AMethod; nothing when there is none.
  void Remove(const TMethod& AMethod) {
    for (size_t i = FItems.size(); i-- > 0;)
      if (FItems[i].Method == AMethod) {
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  // Deletes every entry bound to AObject.
  void RemoveAllMethodsOfObject(const void* AObject) {
    std::erase_if(FItems, [&](const TEntry& AEntry) { return AEntry.Method.Data() == AObject; });
  }
  // A library object is known by its TObject part, whatever pointer type the caller holds.
  void RemoveAllMethodsOfObject(const TObject* AObject) { RemoveAllMethodsOfObject(static_cast<const void*>(AObject)); }
  bool Contains(const TMethod& AMethod) const {
    for (const auto& e : FItems)
      if (e.Method == AMethod) return true;
    return false;
  }
  // Calls the entries present when the call starts, from the newest to the first. An entry
  // that a call removes is not called any more; entries added meanwhile are not called.
  // Every entry is called at most once, however the list changes.
  void CallAll(Args... AArgs) const {
    const std::vector<unsigned long long> ids = Snapshot();
    for (size_t k = ids.size(); k-- > 0;) {
      const TMethod* e = Find(ids[k]);
      if (!e) continue;
      TMethod m = *e;
      m(AArgs...);
    }
  }
  // A position walk for callers that need the results: start with AIndex = Count(). It is plain
  // positional: prefer CallAll when calls may change the list.
  bool NextDownIndex(int& AIndex) const {
    --AIndex;
    if (AIndex >= Count()) AIndex = Count() - 1;
    return AIndex >= 0;
  }

private:
  struct TEntry {
    TMethod Method;
    unsigned long long Id;
  };

  // The keys of the entries present now, oldest first, and the entry of a key (nullptr once it
  // has been removed).
  std::vector<unsigned long long> Snapshot() const {
    std::vector<unsigned long long> ids;
    ids.reserve(FItems.size());
    for (const auto& e : FItems) ids.push_back(e.Id);
    return ids;
  }
  const TMethod* Find(unsigned long long AId) const {
    // The keys grow with every Add and removal keeps the order, so the entries are sorted.
    auto it = std::lower_bound(FItems.begin(), FItems.end(), AId,
                               [](const TEntry& AEntry, unsigned long long AKey) { return AEntry.Id < AKey; });
    return it != FItems.end() && it->Id == AId ? &it->Method : nullptr;
  }

  std::vector<TEntry> FItems;
  unsigned long long FLastId = 0;
};

using TNotifyMethodList = TMethodList<TObject*>;
