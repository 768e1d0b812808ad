#include "platform/ClassRegistry.h"

#include <algorithm>

#include "platform/Strings.h"

namespace {
std::vector<TClass>& Registry() {
  static std::vector<TClass> classes;
  return classes;
}
}  // namespace

void RegisterClass(TClass AClass) {
  auto& r = Registry();
  if (AClass && std::find(r.begin(), r.end(), AClass) == r.end()) r.push_back(AClass);
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass c : Classes) RegisterClass(c);
}

void RegisterClasses(const std::vector<TClass>& Classes) {
  for (TClass c : Classes) RegisterClass(c);
}

TClass GetClass(std::string_view ClassName) {
  for (TClass c : Registry())
    if (SameText(c->ClassName(), ClassName)) return c;
  return nullptr;
}

const std::vector<TClass>& RegisteredClasses() { return Registry(); }

void UnRegisterClass(TClass AClass) { std::erase(Registry(), AClass); }
