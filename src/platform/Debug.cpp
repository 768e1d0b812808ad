#include "platform/Debug.h"

#include <cstdio>

namespace {
TDebugSink& CurrentSink() {
  static TDebugSink sink;
  return sink;
}
}  // namespace

void DebugLn(std::string_view Line) {
  TDebugSink& sink = CurrentSink();
  if (sink) {
    sink(Line);
    return;
  }
  std::fwrite(Line.data(), 1, Line.size(), stderr);
  std::fputc('\n', stderr);
}

TDebugSink SetDebugSink(TDebugSink Sink) {
  TDebugSink previous = std::move(CurrentSink());
  CurrentSink() = std::move(Sink);
  return previous;
}

TDebugCapture::TDebugCapture() {
  FPrevious = SetDebugSink([this](std::string_view Line) { FLines.emplace_back(Line); });
}

TDebugCapture::~TDebugCapture() { SetDebugSink(std::move(FPrevious)); }

int TDebugCapture::CountOf(std::string_view Line) const {
  int n = 0;
  for (const auto& l : FLines)
    if (l == Line) ++n;
  return n;
}
