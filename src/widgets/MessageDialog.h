#pragma once
// Message dialogs whose window is wide enough for a window manager to show its title in full.
//
// Qt sizes a message box by its text and buttons alone, so a short text under a longer caption
// ("Quit application?" under "Confirmation") makes a window whose title bar cuts the caption
// short. These dialogs are at least as wide as the caption needs in a title bar: the caption in
// the bold title font, beside the window icon and the three window buttons.
#include <QMessageBox>
#include <QString>

// Shows a modal message box over AParent and gives the button that closed it (NoButton when it
// was closed otherwise).
QMessageBox::StandardButton MessageDlg(QWidget* AParent, const QString& ACaption, const QString& AText,
                                       QMessageBox::Icon AIcon, QMessageBox::StandardButtons AButtons,
                                       QMessageBox::StandardButton ADefaultButton = QMessageBox::NoButton);

// The width a window needs for a title bar that shows ACaption whole, measured in AWidget's font.
int TitleBarWidth(const QWidget* AWidget, const QString& ACaption);

// Makes ABox at least as wide as its caption needs in a title bar.
void FitWidthToCaption(QMessageBox* ABox);
