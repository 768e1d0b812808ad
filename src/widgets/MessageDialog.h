#pragma once
// Message dialogs whose window is wide enough for a window manager to show its title in full,
// and which give activation back to the window they opened over.
//
// Qt sizes a message box by its text and buttons alone, so a short text under a longer caption
// ("Quit application?" under "Confirmation") makes a window whose title bar cuts the caption
// short. These dialogs are at least as wide as the caption needs in a title bar: the caption in
// the bold title font, beside the window icon and the three window buttons.
//
// Every message box of the program runs through ExecMessageBox: once it closes, the window that
// was active when it opened is the active one again (the window system would otherwise choose a
// window itself, such as the main window after a box over the object editor).
#include <QMessageBox>
#include <QString>

// Runs ABox modally and gives exec()'s result. Closed, it gives activation back to the window
// that was active when it opened, when that window still exists and is visible.
int ExecMessageBox(QMessageBox& ABox);

// Shows a modal message box over AParent (through ExecMessageBox) and gives the button that
// closed it (NoButton when it was closed otherwise).
QMessageBox::StandardButton MessageDlg(QWidget* AParent, const QString& ACaption, const QString& AText,
                                       QMessageBox::Icon AIcon, QMessageBox::StandardButtons AButtons,
                                       QMessageBox::StandardButton ADefaultButton = QMessageBox::NoButton);

// The width a window needs for a title bar that shows ACaption whole, measured in AWidget's font.
int TitleBarWidth(const QWidget* AWidget, const QString& ACaption);

// Makes ABox at least as wide as its caption needs in a title bar.
void FitWidthToCaption(QMessageBox* ABox);
