#pragma once
// TScopeGuard: runs an action when the scope it lives in is left, normally or by an exception.
// ScopedFlag and ScopedCount are the two uses that recur: a flag that is true for the scope, and
// a nesting counter that is one higher for the scope.
//
//   const auto busy = ScopedFlag(FUpdating);
//   const TScopeGuard redraw([View] { View->setUpdatesEnabled(true); });
#include <utility>

template <class TAction>
class [[nodiscard]] TScopeGuard {
public:
  explicit TScopeGuard(TAction AAction) : FAction(std::move(AAction)) {}
  ~TScopeGuard() { FAction(); }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;

private:
  TAction FAction;
};

// Sets Flag now and clears it when the scope is left.
[[nodiscard]] inline auto ScopedFlag(bool& Flag) {
  Flag = true;
  return TScopeGuard([&Flag] { Flag = false; });
}

// Raises Count now and lowers it again when the scope is left.
[[nodiscard]] inline auto ScopedCount(int& Count) {
  ++Count;
  return TScopeGuard([&Count] { --Count; });
}
