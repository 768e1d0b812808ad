#pragma once
// One-line debug output. Lines go to standard error unless a sink is installed; tests install
// a TDebugCapture to read them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using TDebugSink = std::function<void(std::string_view ALine)>;

void DebugLn(std::string_view ALine);
// Installs ASink (an empty sink restores standard error) and returns the previous one.
TDebugSink SetDebugSink(TDebugSink ASink);

// Collects every debug line written while it lives.
class TDebugCapture {
public:
  TDebugCapture();
  ~TDebugCapture();
  TDebugCapture(const TDebugCapture&) = delete;
  TDebugCapture& operator=(const TDebugCapture&) = delete;
  const std::vector<std::string>& Lines() const { return FLines; }
  void Clear() { FLines.clear(); }
  // Number of captured lines equal to ALine.
  int CountOf(std::string_view ALine) const;

private:
  std::vector<std::string> FLines;
  TDebugSink FPrevious;
};
