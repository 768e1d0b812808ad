#pragma once
// TObject, the root of every class of the component library, and TClassInfo, the run-time
// description of a class: its name, its parent, its virtual constructor and its published
// properties.
//
// Destruction protocol: objects are destroyed only through Free() (or FreeAndNil). Free() first
// runs the virtual BeforeDestruction() while the object is still wholly alive (a component sends
// its free notifications there), then deletes it. Destructors are protected in every class, so a
// bare `delete` does not compile; QM_IMPLEMENT_* checks that at compile time.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TObject;
class TComponent;
class TCollection;
class TCollectionItem;
class TClassInfo;
struct TTypeInfo;
struct TPropInfo;
class TPropertyList;
using TClass = const TClassInfo*;

class TClassInfo {
public:
  using TComponentFactory = TComponent* (*)(TComponent* AOwner);
  using TItemFactory = TCollectionItem* (*)(TCollection* ACollection);
  using TDeclareProc = void (*)(TPropertyList& AList);

  TClassInfo(const char* AName, TClass AParent, TDeclareProc ADeclare, TComponentFactory AComponentFactory,
             TItemFactory AItemFactory);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;
  ~TClassInfo();

  const std::string& ClassName() const { return FName; }
  TClass ClassParent() const { return FParent; }
  // True when this class is AClass or descends from it.
  bool InheritsFrom(TClass AClass) const;
  // Descends from TComponent / TCollectionItem.
  bool IsComponentClass() const;
  bool IsItemClass() const;
  // The virtual constructors. Raise EInvalidOperation for a class of another kind.
  TComponent* CreateComponent(TComponent* AOwner) const;
  TCollectionItem* CreateItem(TCollection* ACollection) const;

  // Published properties: ancestors' first, each class's in declaration order.
  const std::vector<const TPropInfo*>& Properties() const;
  // The published property of that name, letter case ignored; nullptr when there is none.
  const TPropInfo* FindProperty(std::string_view AName) const;
  // The class as the type of a property (kind tkClass).
  const TTypeInfo* TypeInfo() const { return FTypeInfo.get(); }

private:
  void BuildProperties() const;

  std::string FName;
  TClass FParent;
  TDeclareProc FDeclare;
  TComponentFactory FComponentFactory;
  TItemFactory FItemFactory;
  std::unique_ptr<TTypeInfo> FTypeInfo;
  mutable bool FBuilt = false;
  mutable std::vector<const TPropInfo*> FAll;
  mutable std::unique_ptr<TPropertyList> FOwn;
};

// Declares the class-information members; put it first in a class body (it leaves the access
// at public). Every class then defines `static void DeclareProperties(TPropertyList& AList)`
// (empty when it publishes nothing) and names one QM_IMPLEMENT_* in its .cpp file.
#define QM_CLASS(Self, Parent)                                \
public:                                                       \
  using Inherited = Parent;                                   \
  static TClass StaticClass();                                \
  TClass ClassType() const override { return StaticClass(); } \
  static void DeclareProperties(TPropertyList& AList);

#define QM_IMPLEMENT_CLASS_WITH(Self, ComponentFactory, ItemFactory)                                                \
  TClass Self::StaticClass() {                                                                                      \
    static_assert(!std::is_destructible_v<Self>, #Self " must have a protected destructor (Free)");                 \
    static const TClassInfo info(#Self, Self::Inherited::StaticClass(), &Self::DeclareProperties, ComponentFactory, \
                                 ItemFactory);                                                                      \
    return &info;                                                                                                   \
  }

// A class without a virtual constructor of the library's kinds.
#define QM_IMPLEMENT_CLASS(Self) QM_IMPLEMENT_CLASS_WITH(Self, nullptr, nullptr)
// A component class: its virtual constructor is Self(TComponent* AOwner).
#define QM_IMPLEMENT_COMPONENT(Self) \
  QM_IMPLEMENT_CLASS_WITH(           \
      Self, [](TComponent* AOwner) -> TComponent* { return new Self(AOwner); }, nullptr)
// A collection item class: its virtual constructor is Self(TCollection* ACollection).
#define QM_IMPLEMENT_ITEM(Self)          \
  QM_IMPLEMENT_CLASS_WITH(Self, nullptr, \
                          [](TCollection* ACollection) -> TCollectionItem* { return new Self(ACollection); })

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static TClass StaticClass();
  static void DeclareProperties(TPropertyList& AList);
  virtual TClass ClassType() const { return StaticClass(); }
  const std::string& ClassName() const;
  bool InheritsFrom(TClass AClass) const;

  template <class T>
  bool Is() const {
    return dynamic_cast<const T*>(this) != nullptr;
  }
  // The object as a T; raises EInvalidCast ("Invalid type cast") when it is none.
  template <class T>
  T* As();

  // Destroys the object: BeforeDestruction(), then the destructors.
  void Free();

protected:
  virtual ~TObject() = default;
  // Runs while the object is still wholly alive, before any destructor.
  virtual void BeforeDestruction() {}
};

[[noreturn]] void InvalidCastError();

template <class T>
T* TObject::As() {
  T* p = dynamic_cast<T*>(this);
  if (!p) InvalidCastError();
  return p;
}

// Frees AObject when it is set.
inline void FreeObject(TObject* AObject) {
  if (AObject) AObject->Free();
}
// Sets AObject to nullptr first, then frees what it pointed to.
template <class T>
void FreeAndNil(T*& AObject) {
  T* q = AObject;
  AObject = nullptr;
  if (q) q->Free();
}

// Deleter for std::unique_ptr: a holder that owns a library object frees it.
struct TFreeDeleter {
  void operator()(TObject* AObject) const { FreeObject(AObject); }
};
template <class T>
using TOwnedPtr = std::unique_ptr<T, TFreeDeleter>;

// Hands the object AOwned holds to a new owner: (ANewOwner->*AAdopt)(object) takes it over, say a
// parent's AddChild. Should AAdopt raise, AOwned still frees the object. Returns the object.
//
//   HandOver(std::move(child), Parent, &TNode::AddChild);
template <class T, class TOwner, class TAdopter, class TArg>
T* HandOver(TOwnedPtr<T> AOwned, TOwner* ANewOwner, void (TAdopter::*AAdopt)(TArg*)) {
  (ANewOwner->*AAdopt)(AOwned.get());
  return AOwned.release();
}

// `AObject` as a T when it is one, else nullptr (the platform's `is` and `as` in one step).
template <class T, class U>
T* ObjectAs(U* AObject) {
  return dynamic_cast<T*>(AObject);
}
