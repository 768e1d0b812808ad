#include "support/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The shortest time the event loop runs between two looks at a condition.
constexpr qint64 ShortestTurnMs = 5;

// Objects given to deleteLater() outside this nested loop are deleted only by the loop they were
// given in; a test waits in place of that loop, so it deletes them as that loop would.
void DeleteDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Runs the event loop for AMilliseconds; without an application object, sleeps.
void RunLoop(qint64 AMilliseconds) {
  if (!QCoreApplication::instance()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(std::chrono::milliseconds(AMilliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  DeleteDeferred();
}

testing::AssertionResult Poll(const std::function<bool()>& ACondition, const std::string& AWhat, int AMilliseconds,
                              bool AOnePass) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    QElapsedTimer look;
    look.start();
    if (ACondition()) return testing::AssertionSuccess();
    const qint64 looked = look.elapsed();
    const qint64 left = AMilliseconds - waited.elapsed();
    if (left <= 0) break;
    if (AOnePass) {
      if (QCoreApplication::instance()) {
        QCoreApplication::processEvents();
        DeleteDeferred();
      }
    } else {
      RunLoop(std::min(left, std::max(ShortestTurnMs, looked)));
    }
  }
  return testing::AssertionFailure() << "timed out after " << AMilliseconds << " ms waiting for " << AWhat;
}

}  // namespace

testing::AssertionResult WaitUntil(const std::function<bool()>& ACondition, const std::string& AWhat,
                                   int AMilliseconds) {
  return Poll(ACondition, AWhat, AMilliseconds, false);
}

testing::AssertionResult WaitUntilEachPass(const std::function<bool()>& ACondition, const std::string& AWhat,
                                           int AMilliseconds) {
  return Poll(ACondition, AWhat, AMilliseconds, true);
}

void RunEventLoopFor(int AMilliseconds, [[maybe_unused]] const char* AWhy) { RunLoop(AMilliseconds); }
