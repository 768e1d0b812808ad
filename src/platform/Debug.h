#pragma once
// One-line debug output. Lines go to standard error unless a sink is installed; tests install
// a TDebugCapture to read them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using TDebugSink = std::function<void(std::string_view Line)>;

void DebugLn(std::string_view Line);
// Installs Sink (an empty sink restores standard error) and returns the previous one.
TDebugSink SetDebugSink(TDebugSink Sink);

// Collects every debug line written while it lives.
class TDebugCapture {
public:
  TDebugCapture();
  ~TDebugCapture();
  TDebugCapture(const TDebugCapture&) = delete;
  TDebugCapture& operator=(const TDebugCapture&) = delete;
  const std::vector<std::string>& Lines() const { return FLines; }
  void Clear() { FLines.clear(); }
  // Number of captured lines equal to Line.
  int CountOf(std::string_view Line) const;

private:
  std::vector<std::string> FLines;
  TDebugSink FPrevious;
};
