/*
 * Keeps one process-wide list of classes in the order they were registered, null and duplicates
 * left out. GetClass returns the first class whose name matches, so that order decides between
 * names that differ only in letter case.
 */
#include "platform/ClassRegistry.h"

#include <algorithm>

#include "platform/Strings.h"

namespace {
std::vector<TClass>& Registry() {
  // A function-local static, so the list is created on first use by any registration.
  static std::vector<TClass> classes;
  return classes;
}
}  // namespace

void RegisterClass(TClass AClass) {
  auto& r = Registry();
  if (AClass && std::find(r.begin(), r.end(), AClass) == r.end()) r.push_back(AClass);
}

void RegisterClasses(std::initializer_list<TClass> AClasses) {
  for (TClass c : AClasses) RegisterClass(c);
}

void RegisterClasses(const std::vector<TClass>& AClasses) {
  for (TClass c : AClasses) RegisterClass(c);
}

TClass GetClass(std::string_view AClassName) {
  for (TClass c : Registry())
    if (SameText(c->ClassName(), AClassName)) return c;
  return nullptr;
}

const std::vector<TClass>& RegisteredClasses() { return Registry(); }

// Removes every occurrence; an unregistered class leaves the list unchanged.
void UnRegisterClass(TClass AClass) { std::erase(Registry(), AClass); }
