/*
 * Builds names for components that have none. UniqueNameBase turns the class name into an
 * identifier base, NextNameNumber reads the owner's components for the number to continue from,
 * and UniqueComponentName raises that number past any name already taken. MakeUniqueName runs
 * these in that order for its component's owner.
 */
#include "objecteditor/UniqueName.h"

#include <charconv>
#include <string_view>

#include "platform/Component.h"
#include "platform/Strings.h"

namespace {

bool IsDigit(char AChar) { return AChar >= '0' && AChar <= '9'; }
bool IsIdentStart(char AChar) {
  return (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z') || AChar == '_';
}

// The fallback for a class name that leaves nothing usable.
constexpr const char* FallbackBase = "Component";

// 24 chars hold any int64_t in decimal (at most 20 with the sign), so to_chars cannot run out of
// room here.
std::string WithNumber(const std::string& ABase, int64_t ANumber) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, ANumber);
  return ABase + std::string(digits, r.ptr);
}

}  // namespace

std::string UniqueNameBase(TClass AClass) {
  const std::string& className = AClass->ClassName();
  // A one-character class name leaves an empty base, which ends at FallbackBase below.
  std::string base = className.size() > 1 ? className.substr(1) : std::string();
  if (!base.empty() && IsIdentStart(base[0])) return base;
  // A leading dimension tag such as "3D" is dropped, or else just the leading digits.
  size_t start = 0;
  while (start < base.size() && IsDigit(base[start])) ++start;
  // "3DGLSceneBufferFactory" gives start 1, then 'D' followed by 'G' moves it to 2. A "D" with
  // nothing after it stays, so "3D" keeps "D".
  if (start > 0 && start + 1 < base.size() && base[start] == 'D' && IsIdentStart(base[start + 1])) ++start;
  base = base.substr(start);
  if (base.empty() || !IsIdentStart(base[0]) || !IsValidIdent(base)) return FallbackBase;
  return base;
}

int64_t NextNameNumber(const TComponent* AOwner, const std::string& ABase) {
  int64_t n = 1;
  if (!AOwner) return n;
  for (const TComponent* c : AOwner->ComponentList()) {
    const std::string& name = c->Name();
    // Names shorter than the base, or with a different prefix, take no part.
    if (name.size() < ABase.size() || !SameText(std::string_view(name).substr(0, ABase.size()), ABase)) continue;
    // Each match overwrites n, so the last numbered name in the owner's order decides, not the
    // largest number.
    if (const auto k = TryStrToInt(std::string_view(name).substr(ABase.size()))) n = int64_t(*k) + 1;
  }
  return n;
}

std::string UniqueComponentName(const TComponent* AOwner, const std::string& ABase) {
  int64_t n = NextNameNumber(AOwner, ABase);
  std::string name = WithNumber(ABase, n);
  if (AOwner)
    while (AOwner->FindComponent(name)) name = WithNumber(ABase, ++n);
  return name;
}

void MakeUniqueName(TComponent* AComponent) {
  if (!AComponent || !AComponent->Name().empty()) return;
  AComponent->SetName(UniqueComponentName(AComponent->Owner(), UniqueNameBase(AComponent->ClassType())));
}
