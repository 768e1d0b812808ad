#pragma once
// TScopeGuard: runs an action when the scope it lives in is left, normally or by an exception.
// ScopedFlag and ScopedCount are the two uses that recur: a flag that is true for the scope, and
// a nesting counter that is one higher for the scope.
//
//   const auto busy = ScopedFlag(FUpdating);
//   const TScopeGuard redraw([View] { View->setUpdatesEnabled(true); });
//
// TFailureGuard: runs an action only when the scope is left by an exception; it is the clean-up
// of a failure path (giving back what a failed step made, undoing a half-done change). The
// exception goes on to the caller. Should the action raise as well, its exception is dropped:
// the caller hears of the first failure.
//
//   BeginUpdate();
//   {
//     const TFailureGuard endUpdate([this] { EndUpdate(); });
//     Clear();
//   }
//   EndUpdate();
#include <exception>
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

template <class TAction>
class [[nodiscard]] TFailureGuard {
public:
  explicit TFailureGuard(TAction AAction) : FAction(std::move(AAction)), FUncaught(std::uncaught_exceptions()) {}
  ~TFailureGuard() {
    if (std::uncaught_exceptions() <= FUncaught) return;
    try {
      FAction();
    } catch (...) {
      // A second failure while the first one unwinds; the first is what the caller hears of.
    }
  }
  TFailureGuard(const TFailureGuard&) = delete;
  TFailureGuard& operator=(const TFailureGuard&) = delete;

private:
  TAction FAction;
  int FUncaught;
};

// Sets AFlag now and clears it when the scope is left.
[[nodiscard]] inline auto ScopedFlag(bool& AFlag) {
  AFlag = true;
  return TScopeGuard([&AFlag] { AFlag = false; });
}

// Raises ACount now and lowers it again when the scope is left.
[[nodiscard]] inline auto ScopedCount(int& ACount) {
  ++ACount;
  return TScopeGuard([&ACount] { --ACount; });
}
