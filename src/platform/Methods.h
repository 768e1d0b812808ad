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
// TMethodList<Args...> is an ordered list of such values: Add appends (no duplicate check),
// Remove deletes the newest equal entry, CallAll calls from the newest to the first and
// tolerates a list that shrinks during the calls.
#include <cstring>
#include <typeinfo>
#include <vector>

class TObject;

template <class... Args>
class TEvent {
public:
  TEvent() = default;
  template <class C>
  TEvent(C* Object, void (C::*Method)(Args...)) : FData(Object), FInvoke(&Invoke<C>), FType(&typeid(Method)) {
    static_assert(sizeof(Method) <= sizeof(FCode), "method pointer too large");
    std::memcpy(FCode, &Method, sizeof(Method));
  }

  explicit operator bool() const { return FInvoke != nullptr; }
  void operator()(Args... A) const {
    if (FInvoke) FInvoke(FData, FCode, A...);
  }
  // The object the method is bound to.
  const void* Data() const { return FData; }

  friend bool operator==(const TEvent& L, const TEvent& R) {
    if (!L.FInvoke || !R.FInvoke) return !L.FInvoke && !R.FInvoke;
    return L.FData == R.FData && *L.FType == *R.FType && std::memcmp(L.FCode, R.FCode, sizeof L.FCode) == 0;
  }

private:
  template <class C>
  static void Invoke(void* Data, const unsigned char* Code, Args... A) {
    void (C::*m)(Args...);
    std::memcpy(&m, Code, sizeof m);
    (static_cast<C*>(Data)->*m)(A...);
  }

  void* FData = nullptr;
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
  const TMethod& Item(int I) const { return FItems[static_cast<size_t>(I)]; }
  void Add(const TMethod& M) { FItems.push_back(M); }
  // Deletes the newest entry equal to M; nothing when there is none.
  void Remove(const TMethod& M) {
    for (size_t i = FItems.size(); i-- > 0;)
      if (FItems[i] == M) {
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  // Deletes every entry bound to Object.
  void RemoveAllMethodsOfObject(const void* Object) {
    std::erase_if(FItems, [&](const TMethod& m) { return m.Data() == Object; });
  }
  bool Contains(const TMethod& M) const {
    for (const auto& m : FItems)
      if (m == M) return true;
    return false;
  }
  // Calls every entry from the newest to the first. When a call removes entries, the walk goes
  // on at the next lower position that still exists.
  void CallAll(Args... A) const {
    int i = Count();
    while (NextDownIndex(i)) {
      TMethod m = FItems[static_cast<size_t>(i)];
      m(A...);
    }
  }
  // The walk of CallAll for callers that need the results: start with I = Count().
  bool NextDownIndex(int& I) const {
    --I;
    if (I >= Count()) I = Count() - 1;
    return I >= 0;
  }

private:
  std::vector<TMethod> FItems;
};

using TNotifyMethodList = TMethodList<TObject*>;
