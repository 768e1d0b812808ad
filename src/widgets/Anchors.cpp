#include "widgets/Anchors.h"

#include <QEvent>

TAnchorLayout::TAnchorLayout(QWidget* Parent) : QObject(Parent), FParent(Parent) { Parent->installEventFilter(this); }

void TAnchorLayout::Place(QWidget* Child, const QRect& Geometry, unsigned Anchors) {
  // Distances are measured against the size the parent has now.
  for (auto& e : FEntries)
    if (e.Child == Child) {
      e = {Child, Geometry, Anchors, FParent->size()};
      Child->setGeometry(Geometry);
      return;
    }
  FEntries.push_back({Child, Geometry, Anchors, FParent->size()});
  Child->setGeometry(Geometry);
}

void TAnchorLayout::Apply() {
  for (const auto& e : FEntries) {
    const int dw = FParent->width() - e.Reference.width();
    const int dh = FParent->height() - e.Reference.height();
    QRect g = e.Geometry;
    int left = g.left(), top = g.top(), width = g.width(), height = g.height();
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

bool TAnchorLayout::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FParent && Event->type() == QEvent::Resize) Apply();
  return QObject::eventFilter(Watched, Event);
}
