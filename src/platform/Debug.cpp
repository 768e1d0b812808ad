/*
 * Keeps one process-wide sink in a function-local static. DebugLn hands each line to the sink, or
 * writes it to standard error with a newline when no sink is set. TDebugCapture installs a
 * collecting sink and puts the previous one back when destroyed, so captures can nest.
 */
#include "platform/Debug.h"

#include <cstdio>

namespace {
TDebugSink& CurrentSink() {
  static TDebugSink sink;
  return sink;
}
}  // namespace

void DebugLn(std::string_view ALine) {
  TDebugSink& sink = CurrentSink();
  if (sink) {
    sink(ALine);
    return;
  }
  std::fwrite(ALine.data(), 1, ALine.size(), stderr);
  std::fputc('\n', stderr);
}

TDebugSink SetDebugSink(TDebugSink ASink) {
  // The previous sink is moved out before the new one is stored, so the caller gets it back whole.
  TDebugSink previous = std::move(CurrentSink());
  CurrentSink() = std::move(ASink);
  return previous;
}

TDebugCapture::TDebugCapture() {
  // The sink captures this, and the destructor reinstalls FPrevious, so the sink is never called
  // after the capture is gone.
  FPrevious = SetDebugSink([this](std::string_view ALine) { FLines.emplace_back(ALine); });
}

TDebugCapture::~TDebugCapture() { SetDebugSink(std::move(FPrevious)); }

int TDebugCapture::CountOf(std::string_view ALine) const {
  int n = 0;
  for (const auto& l : FLines)
    if (l == ALine) ++n;
  return n;
}
