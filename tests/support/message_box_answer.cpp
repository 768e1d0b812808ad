/*
 * A 20 ms timer scans the top-level widgets for visible message boxes, records each answered box's
 * text and clicks FButton. With FOnceActive set, a box that stays inactive past OnceActiveLimitMs
 * is rejected unrecorded.
 */
#include "support/message_box_answer.h"

#include <QAbstractButton>
#include <QApplication>

TMessageBoxAnswer::TMessageBoxAnswer(QMessageBox::StandardButton AButton, bool AOnceActive)
    : FButton(AButton), FOnceActive(AOnceActive) {
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
  FTimer.start(20);
}

TMessageBoxAnswer::~TMessageBoxAnswer() { FTimer.stop(); }

void TMessageBoxAnswer::Poll() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box || !box->isVisible()) continue;
    // FInactive starts at the first poll that finds an inactive box, so the grace period counts
    // from then.
    if (FOnceActive && QApplication::activeWindow() != box) {
      if (!FInactive.isValid()) FInactive.start();
      if (FInactive.elapsed() <= OnceActiveLimitMs) continue;
      box->reject();
    } else {
      FTexts.push_back(box->text().toStdString());
      if (QAbstractButton* b = box->button(FButton)) b->click();
      else box->reject();
    }
    // This runs after every answered or rejected box, so the next waiting box gets a full grace
    // period of its own.
    FInactive.invalidate();
  }
}
