// Feeds arbitrary bytes to the document reader. Every input must either raise an Exception
// or give a root whose text reads back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/DocumentClasses.h"
#include "platform/ClassRegistry.h"
#include "platform/Exceptions.h"
#include "platform/FloatingPoint.h"
#include "platform/Streaming.h"
#include "platform/Strings.h"
#include "platform/streaming_test_classes.h"

namespace {

TClass FindClass(std::string_view AName) { return GetClass(AName); }

// A reference to the root is written as "Owner", which reads back as a component of that
// name when there is one; such documents do not round-trip and are not compared.
bool HasComponentNamedOwner(const TComponent* ARoot) {
  for (const TComponent* c : ARoot->ComponentList())
    if (SameText(c->Name(), "Owner")) return true;
  return false;
}

[[noreturn]] void Fail(const char* AWhat, const std::string& AFirst, const std::string& ASecond) {
  std::fprintf(stderr, "%s\n--- first ---\n%s\n--- second ---\n%s\n", AWhat, AFirst.c_str(), ASecond.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFloatingPointEnvironment();
  RegisterDocumentClasses();
  RegisterClasses({TTestThing::StaticClass(), TTestOther::StaticClass()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::string_view text(reinterpret_cast<const char*>(AData), ASize);
  TOwnedPtr<TComponent> root;
  try {
    root.reset(ReadComponentFromTextStream(text, FindClass));
  } catch (const Exception&) {
    return 0;
  }
  std::string written = WriteComponentAsText(root.get());
  if (HasComponentNamedOwner(root.get())) return 0;
  TOwnedPtr<TComponent> again;
  try {
    again.reset(ReadComponentFromTextStream(written, FindClass));
  } catch (const Exception& e) {
    Fail("written text does not read back", written, e.Message());
  }
  std::string rewritten = WriteComponentAsText(again.get());
  if (rewritten != written) Fail("text changes on a second round", written, rewritten);
  return 0;
}
