/*
 * Answers lookups on type descriptions, holds the built-in types as function-local statics, and
 * builds enumeration and subrange types. It also gives TPropInfo its class-kind tests and the
 * ShouldWrite filter that decides which values are serialized.
 */
#include "platform/TypeInfo.h"

#include <climits>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Strings.h"

std::string TTypeInfo::EnumName(int64_t AValue) const {
  // A negative value or one past the last name gives an empty string.
  if (AValue < 0 || AValue >= static_cast<int64_t>(EnumNames.size())) return {};
  return EnumNames[static_cast<size_t>(AValue)];
}

int64_t TTypeInfo::EnumValue(std::string_view AName) const {
  for (size_t i = 0; i < EnumNames.size(); ++i)
    if (SameText(EnumNames[i], AName)) return static_cast<int64_t>(i);
  return -1;
}

const TTypeInfo* TypeInfoInteger() {
  static const TTypeInfo info{TTypeKind::tkInteger, "Integer", INT32_MIN, INT32_MAX, {}, nullptr};
  return &info;
}

const TTypeInfo* TypeInfoSingle() {
  static const TTypeInfo info{TTypeKind::tkFloat, "Single", 0, 0, {}, nullptr};
  return &info;
}

const TTypeInfo* TypeInfoBoolean() {
  // The name order makes False 0 and True 1.
  static const TTypeInfo info{TTypeKind::tkBool, "Boolean", 0, 1, {"False", "True"}, nullptr};
  return &info;
}

const TTypeInfo* TypeInfoString() {
  static const TTypeInfo info{TTypeKind::tkString, "AnsiString", 0, 0, {}, nullptr};
  return &info;
}

const TTypeInfo* MakeEnumTypeInfo(const char* AName, std::initializer_list<const char*> ANames) {
  // MaxValue is the name count minus 1, so an empty list gives -1. QM_ENUM_TYPE calls this once
  // per type through its static, and the object is never freed.
  auto* info = new TTypeInfo{TTypeKind::tkEnumeration, AName, 0, static_cast<int64_t>(ANames.size()) - 1, {}, nullptr};
  for (const char* n : ANames) info->EnumNames.emplace_back(n);
  return info;  // lives for the whole process, like every type description
}

std::unique_ptr<TTypeInfo> MakeSubrangeTypeInfo(const char* AName, int64_t AMin, int64_t AMax) {
  // Unlike enumeration types, the caller owns this one. It must outlive every property that refers
  // to it through Type().
  return std::make_unique<TTypeInfo>(TTypeInfo{TTypeKind::tkInteger, AName, AMin, AMax, {}, nullptr});
}

bool TPropInfo::IsComponentReference() const {
  // This relies on class-typed property types carrying their ClassType.
  return Kind() == TTypeKind::tkClass && PropClass()->InheritsFrom(TComponent::StaticClass());
}

bool TPropInfo::IsCollection() const {
  return Kind() == TTypeKind::tkClass && PropClass()->InheritsFrom(TCollection::StaticClass());
}

bool TPropInfo::IsPersistentObject() const {
  return Kind() == TTypeKind::tkClass && !IsComponentReference() && !IsCollection();
}

bool TPropInfo::ShouldWrite(const TPersistent* AInstance) const {
  if (!IsStored(AInstance)) return false;
  switch (Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkBool:
    case TTypeKind::tkEnumeration:
      // Without a default, an ordinal is always written. With Default(0), a value of 0 is skipped.
      return !DefaultOrd || GetOrd(AInstance) != *DefaultOrd;
    case TTypeKind::tkFloat:
      return !DefaultFloat || GetFloat(AInstance) != *DefaultFloat;
    case TTypeKind::tkString:
      return true;
    case TTypeKind::tkClass:
      // A null reference is skipped. Strings, collections and owned objects have no default, so
      // they are written whenever stored.
      if (IsComponentReference()) return GetObject(AInstance) != nullptr;
      return true;
  }
  return true;
}

TPropInfo& TPropertyList::NewProp(const char* AName) {
  auto p = std::make_unique<TPropInfo>();
  p->Name = AName;
  // Properties keep the order of declaration. Holding them by unique_ptr keeps the returned
  // reference valid as the vector grows.
  p->DeclaringClass = FOwnerClass;
  FProps.push_back(std::move(p));
  return *FProps.back();
}
