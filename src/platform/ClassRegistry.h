#pragma once
// The process-wide class registry that the document reader resolves class names through.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/Object.h"

// Registering a class again changes nothing: it keeps its place in the registration order.
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
void RegisterClasses(const std::vector<TClass>& AClasses);
// The registered class of that name, letter case ignored; nullptr when none.
TClass GetClass(std::string_view AClassName);
// Registered classes in registration order.
const std::vector<TClass>& RegisteredClasses();
void UnRegisterClass(TClass AClass);
