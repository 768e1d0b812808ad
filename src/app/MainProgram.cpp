// The program entry: the application object, one main window, the message loop.
#include <QSurfaceFormat>

#include "app/Application.h"
#include "app/MainForm.h"
#include "platform/FloatingPoint.h"
#include "platform/Format.h"

int MainProgram() {
  InitFloatingPointEnvironment();
  // The command line is not read; Qt gets an empty one of its own.
  static char name[] = "quillmere";
  static char* argv[] = {name, nullptr};
  int argc = 1;
  TApplication app(argc, argv);
  TApplication::setApplicationName("Quillmere");
  TApplication::setApplicationDisplayName("Quillmere");
  InitFormatSettingsFromLocale();

  auto* mainForm = new TMainForm(nullptr);
  mainForm->Window()->show();
  const int result = app.exec();
  // Freeing the main window runs its FormDestroy: the exit save among other things.
  mainForm->Free();
  return result;
}
