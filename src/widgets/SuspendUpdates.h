#pragma once
// SuspendUpdates: a widget does not redraw until the returned guard goes, also when an
// exception passes; then its updates are enabled again.
//
//   const auto updates = SuspendUpdates(ListView);
#include <QWidget>

#include "platform/ScopeGuard.h"

[[nodiscard]] inline auto SuspendUpdates(QWidget* AWidget) {
  AWidget->setUpdatesEnabled(false);
  return TScopeGuard([AWidget] { AWidget->setUpdatesEnabled(true); });
}
