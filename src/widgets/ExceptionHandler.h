#pragma once
// The application's handler for exceptions that controls catch before they would reach Qt's
// event loop (a write accessor that refuses a value, an editor that rejects a text). The default
// handler shows the message in a critical message box; the application, or a test, installs a
// method of its own:
//
//   FPrevious = SetExceptionHandler(TExceptionHandler(this, &TErrorLog::Add));
#include <exception>
#include <functional>

#include "platform/Methods.h"

using TExceptionHandler = TEvent<const std::exception&>;

// Installs AHandler (an empty one restores the default) and returns the previous handler.
TExceptionHandler SetExceptionHandler(TExceptionHandler AHandler);
// Passes AError to the installed handler. A handler that throws itself is not allowed to escape.
void HandleException(const std::exception& AError);
// The default: a critical message box over the active window, with the application's display
// name and AError.what(), run through ExecMessageBox (MessageDialog.h), so that the window is
// active again once the box is closed.
void ShowExceptionMessage(const std::exception& AError);

// Runs AAction; an exception it raises goes to HandleException. True when AAction completed.
bool CallGuarded(const std::function<void()>& AAction);
