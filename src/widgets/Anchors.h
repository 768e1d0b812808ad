#pragma once
// Anchoring of child widgets placed at fixed positions: a child anchored to an edge keeps its
// distance to that edge of its parent when the parent is resized; anchored to both opposite
// edges it stretches. The distances are taken when the child is anchored.
#include <QObject>
#include <QRect>
#include <QWidget>
#include <vector>

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
inline constexpr unsigned akAll = akLeft | akTop | akRight | akBottom;

class TAnchorLayout : public QObject {
public:
  // Follows the resizes of AParent.
  explicit TAnchorLayout(QWidget* AParent);
  // Places AChild at AGeometry (parent coordinates) and anchors it. Without akLeft the child
  // keeps its distance to the right edge only (likewise for the other pairs).
  void Place(QWidget* AChild, const QRect& AGeometry, unsigned AAnchors = akLeft | akTop);
  // Repositions every anchored child for the parent's current size.
  void Apply();

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  struct TEntry {
    QWidget* Child;
    QRect Geometry;
    unsigned Anchors;
    QSize Reference;  // the parent's size when the child was placed
  };
  QWidget* FParent;
  std::vector<TEntry> FEntries;
};
