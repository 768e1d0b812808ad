#pragma once
// Waiting in the tests of the Qt layers and in the end-to-end tests: the one way to wait for a
// condition, and the one way to let time pass to see that nothing happens. Both run this
// process's event loop meanwhile (when it has an application object), so that its windows,
// timers and child processes go on, and delete the objects given to deleteLater(), as the loop
// of the test's caller would.
//
//   ASSERT_TRUE(WaitUntil([&] { return Viewer.FrameCount() > 0; }, "the first frame"));
//   RunEventLoopFor(150, "to see that the view draws nothing at rest");
//
// On a timeout WaitUntil's result says what it waited for and how long:
// "timed out after 30000 ms waiting for the first frame".
//
// The time given is a bound for a failure, not a measure of speed: a wait ends as soon as its
// condition holds, so the bound is generous (the default is DefaultWaitMs), for the sanitizer
// build on a busy machine runs ten times as slow as a release build.
#include <gtest/gtest.h>

#include <functional>
#include <string>

// Looks at ACondition until it holds or AMilliseconds have passed, and once more at the end.
// Between two looks the event loop runs for 5 ms, or for as long as the last look took when
// that was longer (a look that asks the X server through a tool), so that looking takes half
// of the time at most.
inline constexpr int DefaultWaitMs = 30000;
testing::AssertionResult WaitUntil(const std::function<bool()>& ACondition, const std::string& AWhat,
                                   int AMilliseconds = DefaultWaitMs);
// The same, with one pass of the event loop over the waiting events between two looks: for a
// state that lasts a few passes only.
testing::AssertionResult WaitUntilEachPass(const std::function<bool()>& ACondition, const std::string& AWhat,
                                           int AMilliseconds = DefaultWaitMs);

// Runs the event loop for AMilliseconds, for a test that then checks that nothing happened
// meanwhile; AWhy tells the reader what the test looks for.
void RunEventLoopFor(int AMilliseconds, const char* AWhy);
