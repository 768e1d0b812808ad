/*
 * Keeps child widgets at fixed distances from chosen parent edges. Place records each child's
 * geometry with the parent's size at that moment; each resize of the parent, caught by the event
 * filter, makes Apply shift or stretch the children by the change in that size.
 */
#include "widgets/Anchors.h"

#include <QEvent>

TAnchorLayout::TAnchorLayout(QWidget* AParent) : QObject(AParent), FParent(AParent) {
  AParent->installEventFilter(this);
}

void TAnchorLayout::Place(QWidget* AChild, const QRect& AGeometry, unsigned AAnchors) {
  // Distances are measured against the size the parent has now.
  for (auto& e : FEntries)
    if (e.Child == AChild) {
      e = {AChild, AGeometry, AAnchors, FParent->size()};
      AChild->setGeometry(AGeometry);
      return;
    }
  FEntries.push_back({AChild, AGeometry, AAnchors, FParent->size()});
  AChild->setGeometry(AGeometry);
}

void TAnchorLayout::Apply() {
  for (const auto& e : FEntries) {
    const int dw = FParent->width() - e.Reference.width();
    const int dh = FParent->height() - e.Reference.height();
    QRect g = e.Geometry;
    int left = g.left(), top = g.top(), width = g.width(), height = g.height();
    // A child anchored right only, placed at left 10 in a parent 200 wide, moves to left 60 when
    // the parent grows to 250; anchored left and right, it widens by 50 instead.
    if (e.Anchors & akRight) {
      if (e.Anchors & akLeft) width += dw;
      else left += dw;
    }
    if (e.Anchors & akBottom) {
      if (e.Anchors & akTop) height += dh;
      else top += dh;
    }
    e.Child->setGeometry(left, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
  }
}

bool TAnchorLayout::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FParent && AEvent->type() == QEvent::Resize) Apply();
  return QObject::eventFilter(AWatched, AEvent);
}
