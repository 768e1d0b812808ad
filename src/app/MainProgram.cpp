// The program entry: the application object, one main window, the message loop.
#include "app/MainProgram.h"

#include <QSurfaceFormat>

#include "app/Application.h"
#include "app/HeapSettings.h"
#include "app/MainForm.h"
#include "platform/FloatingPoint.h"
#include "platform/Format.h"

int MainProgram() {
  SetHeapThresholds();
  InitFloatingPointEnvironment();
  // The command line is not read; Qt gets an empty one of its own.
  static char name[] = "quillmere";
  static char* argv[] = {name, nullptr};
  int argc = 1;
  TApplication app(argc, argv);
  // The application's title is its name: message boxes take it as their caption. No display
  // name is set, since Qt would append it to every window's title.
  TApplication::setApplicationName("Quillmere");
  InitFormatSettingsFromLocale();

  auto* mainForm = new TMainForm(nullptr);
  mainForm->Show();
  const int result = TApplication::exec();
  // Freeing the main window runs its FormDestroy: the exit save among other things.
  mainForm->Free();
  return result;
}
