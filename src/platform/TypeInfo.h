#pragma once
// Published-property RTTI. A class declares its published properties in its
// DeclareProperties(TPropertyList& AList), one line per property:
//
//   AList.Add("Factor", &TPointContraction::FFactor, &TPointContraction::SetFactor);
//   AList.Add("BufferCount", &TVVariableFractal::GetBufferCount, &TVVariableFractal::SetBufferCount).Default(0);
//   AList.Add("Point", &TPointContraction::FPoint, &TPointContraction::SetPoint);
//   AList.Add("Tag", &TComponent::FTag, &TComponent::FTag).Default(0);
//
// The getter is a data member or a const member function; the setter a data member (a plain
// store), a member function taking the value, or nullptr (read-only). The property's type comes
// from the getter: int32_t (Integer), float (Single), bool (Boolean), std::string (string), an
// enumeration declared with QM_ENUM_TYPE, or a pointer to a library class (a component
// reference, an owned persistent object or a collection, by the class). A subrange or any other
// ordinal type can be named with .Type(&SomeTypeInfo).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Object.h"

class TPersistent;

enum class TTypeKind { tkInteger, tkFloat, tkBool, tkEnumeration, tkString, tkClass };

struct TTypeInfo {
  TTypeKind Kind;
  std::string Name;
  // tkInteger, tkBool, tkEnumeration: the value range.
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  // tkEnumeration and tkBool: the value names, in order.
  std::vector<std::string> EnumNames;
  // tkClass: the class.
  TClass ClassType = nullptr;

  // The name of an enumeration value; empty outside the range.
  std::string EnumName(int64_t AValue) const;
  // The value of a name, letter case ignored; -1 when the name is not a value.
  int64_t EnumValue(std::string_view AName) const;
};

// Well-known property types.
const TTypeInfo* TypeInfoInteger();  // "Integer", 32-bit signed
const TTypeInfo* TypeInfoSingle();   // "Single"
const TTypeInfo* TypeInfoBoolean();  // "Boolean", values False, True
const TTypeInfo* TypeInfoString();   // "AnsiString"

// TTypeInfoOf<T>::Get() gives the type information of a C++ property type.
template <class T, class Enable = void>
struct TTypeInfoOf;
template <>
struct TTypeInfoOf<int32_t> {
  static const TTypeInfo* Get() { return TypeInfoInteger(); }
};
template <>
struct TTypeInfoOf<float> {
  static const TTypeInfo* Get() { return TypeInfoSingle(); }
};
template <>
struct TTypeInfoOf<bool> {
  static const TTypeInfo* Get() { return TypeInfoBoolean(); }
};
template <>
struct TTypeInfoOf<std::string> {
  static const TTypeInfo* Get() { return TypeInfoString(); }
};
template <class T>
struct TTypeInfoOf<T*, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
  static const TTypeInfo* Get() { return T::StaticClass()->TypeInfo(); }
};

// Declares an enumeration type for the RTTI: QM_ENUM_TYPE(T3DShape, "shTetraeder", ...) in a
// header after the enum; QM_IMPLEMENT_ENUM_TYPE(T3DShape) is not needed (it is inline).
const TTypeInfo* MakeEnumTypeInfo(const char* AName, std::initializer_list<const char*> ANames);
#define QM_ENUM_TYPE(Enum, ...)                                              \
  template <>                                                                \
  struct TTypeInfoOf<Enum> {                                                 \
    static const TTypeInfo* Get() {                                          \
      static const TTypeInfo* info = MakeEnumTypeInfo(#Enum, {__VA_ARGS__}); \
      return info;                                                           \
    }                                                                        \
  };

// An integer subrange type ("TLambdaInt", 0..20).
std::unique_ptr<TTypeInfo> MakeSubrangeTypeInfo(const char* AName, int64_t AMin, int64_t AMax);

struct TPropInfo {
  std::string Name;
  const TTypeInfo* PropType = nullptr;
  TClass DeclaringClass = nullptr;

  // Accessors by kind. Ordinal values (integers, Booleans, enumerations) travel as int64_t,
  // Singles as float. A missing setter means the property is read-only.
  std::function<int64_t(const TPersistent*)> GetOrd;
  std::function<void(TPersistent*, int64_t)> SetOrd;
  std::function<float(const TPersistent*)> GetFloat;
  std::function<void(TPersistent*, float)> SetFloat;
  std::function<std::string(const TPersistent*)> GetStr;
  std::function<void(TPersistent*, const std::string&)> SetStr;
  std::function<TObject*(const TPersistent*)> GetObject;
  std::function<void(TPersistent*, TObject*)> SetObject;

  // The stored rule (absent: always stored) and the default value; a value equal to the
  // default is not written.
  std::function<bool(const TPersistent*)> StoredProc;
  std::optional<int64_t> DefaultOrd;
  std::optional<float> DefaultFloat;

  TTypeKind Kind() const { return PropType->Kind; }
  bool IsWritable() const { return SetOrd || SetFloat || SetStr || SetObject; }
  bool IsStored(const TPersistent* AInstance) const { return !StoredProc || StoredProc(AInstance); }
  // Stored and not at its default (ordinals and Singles with a default; references: set).
  bool ShouldWrite(const TPersistent* AInstance) const;
  // For tkClass: the property's class.
  TClass PropClass() const { return PropType->ClassType; }
  bool IsComponentReference() const;  // a TComponent-typed property
  bool IsCollection() const;          // a TCollection-typed property
  bool IsPersistentObject() const;    // another class: an owned object with sub-properties

  // Builders used in DeclareProperties.
  TPropInfo& Default(int64_t AValue) {
    DefaultOrd = AValue;
    return *this;
  }
  TPropInfo& DefaultSingle(float AValue) {
    DefaultFloat = AValue;
    return *this;
  }
  TPropInfo& Stored(std::function<bool(const TPersistent*)> AProc) {
    StoredProc = std::move(AProc);
    return *this;
  }
  TPropInfo& Type(const TTypeInfo* ATypeInfo) {
    PropType = ATypeInfo;
    return *this;
  }
};

namespace qm_detail {

template <class M>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Class = C;
  using Value = T;
};
template <class C, class T>
struct MemberTraits<T (C::*)() const> {
  using Class = C;
  using Value = std::remove_cvref_t<T>;
};

template <class C, class T, class G>
T Read(const C* AObject, G AGetter) {
  if constexpr (std::is_member_function_pointer_v<G>) return (AObject->*AGetter)();
  else return AObject->*AGetter;
}

template <class C, class T, class S>
void Write(C* AObject, S ASetter, T AValue) {
  if constexpr (std::is_member_function_pointer_v<S>) (AObject->*ASetter)(AValue);
  else AObject->*ASetter = AValue;
}

}  // namespace qm_detail

class TPropertyList {
public:
  TPropertyList(TClass AOwnerClass) : FOwnerClass(AOwnerClass) {}

  template <class G, class S>
  TPropInfo& Add(const char* AName, G AGetter, S ASetter) {
    using C = typename qm_detail::MemberTraits<G>::Class;
    using T = typename qm_detail::MemberTraits<G>::Value;
    TPropInfo& p = NewProp(AName);
    p.PropType = TTypeInfoOf<T>::Get();
    auto self = [](const TPersistent* AObject) { return static_cast<const C*>(AObject); };
    auto mut = [](TPersistent* AObject) { return static_cast<C*>(AObject); };
    constexpr bool hasSetter = !std::is_same_v<S, std::nullptr_t>;
    if constexpr (std::is_same_v<T, float>) {
      p.GetFloat = [=](const TPersistent* AObject) { return qm_detail::Read<C, float>(self(AObject), AGetter); };
      if constexpr (hasSetter)
        p.SetFloat = [=](TPersistent* AObject, float AValue) {
          qm_detail::Write<C, float>(mut(AObject), ASetter, AValue);
        };
    } else if constexpr (std::is_same_v<T, std::string>) {
      p.GetStr = [=](const TPersistent* AObject) { return qm_detail::Read<C, std::string>(self(AObject), AGetter); };
      if constexpr (hasSetter)
        p.SetStr = [=](TPersistent* AObject, const std::string& AValue) {
          qm_detail::Write<C, std::string>(mut(AObject), ASetter, AValue);
        };
    } else if constexpr (std::is_pointer_v<T>) {
      p.GetObject = [=](const TPersistent* AObject) -> TObject* {
        return qm_detail::Read<C, T>(self(AObject), AGetter);
      };
      if constexpr (hasSetter)
        p.SetObject = [=](TPersistent* AObject, TObject* AValue) {
          T typed = nullptr;
          if (AValue) typed = dynamic_cast<T>(AValue);
          if (AValue && !typed) InvalidCastError();
          qm_detail::Write<C, T>(mut(AObject), ASetter, typed);
        };
    } else {
      static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "unsupported property type");
      p.GetOrd = [=](const TPersistent* AObject) {
        return static_cast<int64_t>(qm_detail::Read<C, T>(self(AObject), AGetter));
      };
      if constexpr (hasSetter)
        p.SetOrd = [=](TPersistent* AObject, int64_t AValue) {
          qm_detail::Write<C, T>(mut(AObject), ASetter, static_cast<T>(AValue));
        };
    }
    return p;
  }

  const std::vector<std::unique_ptr<TPropInfo>>& Own() const { return FProps; }

private:
  TPropInfo& NewProp(const char* AName);
  TClass FOwnerClass;
  std::vector<std::unique_ptr<TPropInfo>> FProps;
};
