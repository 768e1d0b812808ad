#pragma once
// Method values and method lists.
//
// A TEvent<Args...> is a method bound to an object, the platform's "procedure of object": two
// values are equal when both the object and the method are the same. It holds no allocation,
// so it can be stored and compared freely.
//
//   TNotifyEvent e(this, &TCompoundTransformation::TransformationChanged);
//   if (e) e(Sender);
//
// The object may be of a class derived from the method's class:
//   TNotifyEvent e(this, &TBaseForm::SomethingChanged);
//
// TMethodList<Args...> is an ordered list of such values: Add appends (no duplicate check),
// Remove deletes the newest equal entry, CallAll calls from the newest to the first, each entry
// at most once, and tolerates a list that changes during the calls.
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
  requires std::is_base_of_v<M, C> TEvent(C* Object, void (M::*Method)(Args...))
      : FData(static_cast<M*>(Object)), FObject(IdentityOf(Object)), FInvoke(&Invoke<M>), FType(&typeid(Method)) {
    static_assert(sizeof(Method) <= sizeof(FCode), "method pointer too large");
    std::memcpy(FCode, &Method, sizeof(Method));
  }

  explicit operator bool() const { return FInvoke != nullptr; }
  void operator()(Args... A) const {
    if (FInvoke) FInvoke(FData, FCode, A...);
  }
  // The identity of the object the method is bound to: for a library object the address of its
  // TObject part (the same whatever base-class pointer the method was bound through).
  const void* Data() const { return FObject; }

  friend bool operator==(const TEvent& L, const TEvent& R) {
    if (!L.FInvoke || !R.FInvoke) return !L.FInvoke && !R.FInvoke;
    return L.FData == R.FData && *L.FType == *R.FType && std::memcmp(L.FCode, R.FCode, sizeof L.FCode) == 0;
  }

private:
  template <class C>
  static const void* IdentityOf(C* Object) {
    if constexpr (std::is_base_of_v<TObject, C>) return static_cast<const TObject*>(Object);
    else return Object;
  }
  template <class C>
  static void Invoke(void* Data, const unsigned char* Code, Args... A) {
    void (C::*m)(Args...);
    std::memcpy(&m, Code, sizeof m);
    (static_cast<C*>(Data)->*m)(A...);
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
  const TMethod& Item(int I) const { return FItems[static_cast<size_t>(I)].Method; }
  void Add(const TMethod& M) { FItems.push_back({M, ++FLastId}); }
  // Deletes the newest entry equal to M; nothing when there is none.
  void Remove(const TMethod& M) {
    for (size_t i = FItems.size(); i-- > 0;)
      if (FItems[i].Method == M) {
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  // Deletes every entry bound to Object.
  void RemoveAllMethodsOfObject(const void* Object) {
    std::erase_if(FItems, [&](const TEntry& e) { return e.Method.Data() == Object; });
  }
  // A library object is known by its TObject part, whatever pointer type the caller holds.
  void RemoveAllMethodsOfObject(const TObject* Object) { RemoveAllMethodsOfObject(static_cast<const void*>(Object)); }
  bool Contains(const TMethod& M) const {
    for (const auto& e : FItems)
      if (e.Method == M) return true;
    return false;
  }
  // Calls the entries present when the call starts, from the newest to the first. An entry
  // that a call removes is not called any more; entries added meanwhile are not called.
  // Every entry is called at most once, however the list changes.
  void CallAll(Args... A) const {
    std::vector<unsigned long long> ids;
    ids.reserve(FItems.size());
    for (const auto& e : FItems) ids.push_back(e.Id);
    for (size_t k = ids.size(); k-- > 0;) {
      const TEntry* e = Find(ids[k]);
      if (!e) continue;
      TMethod m = e->Method;
      m(A...);
    }
  }
  // A position walk for callers that need the results: start with I = Count(). It is plain
  // positional: prefer CallAll when calls may change the list.
  bool NextDownIndex(int& I) const {
    --I;
    if (I >= Count()) I = Count() - 1;
    return I >= 0;
  }

private:
  struct TEntry {
    TMethod Method;
    unsigned long long Id;
  };
  const TEntry* Find(unsigned long long Id) const {
    for (const auto& e : FItems)
      if (e.Id == Id) return &e;
    return nullptr;
  }

  std::vector<TEntry> FItems;
  unsigned long long FLastId = 0;
};

using TNotifyMethodList = TMethodList<TObject*>;
