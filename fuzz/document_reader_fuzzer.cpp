// Feeds arbitrary bytes to the document reader. Every input must either raise an Exception
// or give a root whose text reads back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/DocumentClasses.h"
#include "platform/ClassRegistry.h"
#include "platform/Exceptions.h"
#include "platform/FloatingPoint.h"
#include "platform/Streaming.h"
#include "platform/Strings.h"
#include "platform/streaming_test_classes.h"

namespace {

TClass FindClass(std::string_view Name) { return GetClass(Name); }

// TVVariableFractal.SetBufferCount makes room for that many buffers at once; until the engine
// bounds the count, inputs asking for huge counts are left out instead of running out of memory.
bool AsksForHugeBufferCount(std::string_view Text) {
  std::string lower = LowerCase(Text);
  for (size_t at = lower.find("buffercount"); at != std::string::npos; at = lower.find("buffercount", at + 1)) {
    size_t i = at + 11;
    while (i < lower.size() && (lower[i] == ' ' || lower[i] == '=' || lower[i] == '\r' || lower[i] == '\n' ||
                                lower[i] == '\t' || lower[i] == '-'))
      ++i;
    size_t digits = 0;
    bool hex = i < lower.size() && lower[i] == '$';
    if (hex) ++i;
    long long value = 0;
    while (i < lower.size() && digits < 12 &&
           ((lower[i] >= '0' && lower[i] <= '9') || (hex && lower[i] >= 'a' && lower[i] <= 'f'))) {
      int d = lower[i] <= '9' ? lower[i] - '0' : lower[i] - 'a' + 10;
      value = value * (hex ? 16 : 10) + d;
      ++i;
      ++digits;
    }
    if (value > 4096 || digits >= 12) return true;
  }
  return false;
}

// A reference to the root is written as "Owner", which reads back as a component of that
// name when there is one; such documents do not round-trip and are not compared.
bool HasComponentNamedOwner(const TComponent* Root) {
  for (const TComponent* c : Root->ComponentList())
    if (SameText(c->Name(), "Owner")) return true;
  return false;
}

[[noreturn]] void Fail(const char* What, const std::string& A, const std::string& B) {
  std::fprintf(stderr, "%s\n--- first ---\n%s\n--- second ---\n%s\n", What, A.c_str(), B.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFloatingPointEnvironment();
  RegisterDocumentClasses();
  RegisterClasses({TTestThing::StaticClass(), TTestOther::StaticClass()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view text(reinterpret_cast<const char*>(Data), Size);
  if (AsksForHugeBufferCount(text)) return 0;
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
