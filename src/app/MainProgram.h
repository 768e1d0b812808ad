#pragma once
// The program: the application object, one main window shown as the active window, the message
// loop; the main window is freed (which saves the document) once the loop ends. Returns the
// loop's exit code. The command line is not read.
int MainProgram();
