#include "app/AboutForm.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <cmath>

#include "widgets/Anchors.h"
#include "widgets/FitFont.h"

namespace {

// The window icon: a small Sierpinski triangle drawn at start.
QIcon MakeAboutIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QColor colours[3] = {QColor(220, 0, 0), QColor(0, 170, 0), QColor(0, 0, 220)};
  struct Tri {
    QPointF a, b, c;
  };
  std::vector<Tri> tris{{{16, 2}, {2, 30}, {30, 30}}};
  for (int level = 0; level < 2; ++level) {
    std::vector<Tri> next;
    for (const Tri& t : tris) {
      QPointF ab = (t.a + t.b) / 2, bc = (t.b + t.c) / 2, ca = (t.c + t.a) / 2;
      next.push_back({t.a, ab, ca});
      next.push_back({ab, t.b, bc});
      next.push_back({ca, bc, t.c});
    }
    tris = std::move(next);
  }
  for (size_t i = 0; i < tris.size(); ++i) {
    p.setBrush(colours[i % 3]);
    const QPointF pts[3] = {tris[i].a, tris[i].b, tris[i].c};
    p.drawPolygon(pts, 3);
  }
  return QIcon(pixmap);
}

}  // namespace

QStringList TAboutForm::AboutLines() {
  return {
      "=== Quillmere ===",
      "",
      "Written by the Quillmere developers.",
      "",
      "This program uses OpenGL to render three-dimensional random ",
      "fractals. It supports V-variable fractals, custom transoformations, ",
      "IFSs and superIFSs, sticky mode and animations.",
      "It is written in C++20 and built with CMake, Qt 6 Widgets ",
      "and OpenGL.",
      "",
      "Documentation: README.md in the Quillmere source tree.",
  };
}

TAboutForm::TAboutForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("AboutForm");
  setWindowTitle("About");
  setWindowIcon(MakeAboutIcon());
  setModal(true);
  // Placed at its stored position, not centred.
  setGeometry(631, 495, 345, 205);
  CreateComponents();
}

void TAboutForm::CreateComponents() {
  auto* anchors = new TAnchorLayout(this);

  FAboutMemo = new QPlainTextEdit(this);
  FAboutMemo->setObjectName("AboutMemo");
  FAboutMemo->setReadOnly(true);
  FAboutMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FAboutMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  FAboutMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FAboutMemo->setPlainText(AboutLines().join('\n'));
  anchors->Place(FAboutMemo, QRect(8, 8, 327, 162), akAll);
  // At its stored size the memo shows every line whole, without a scroll bar: its font is made
  // small enough where needed (the text area loses the document margin on each side, and the
  // cursor a pixel at the end of a line).
  const int margin = static_cast<int>(std::ceil(FAboutMemo->document()->documentMargin()));
  const QRect text = FAboutMemo->contentsRect();
  FitFontToLines(FAboutMemo, AboutLines(), QSize(text.width() - 2 * margin - 2, text.height() - 2 * margin - 1));

  FOkButton = new QPushButton("Ok", this);
  FOkButton->setObjectName("OkButton");
  FOkButton->setDefault(true);
  anchors->Place(FOkButton, QRect(144, 175, 75, 24), akLeft | akBottom);
  connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);

  // Tab order: the button first (it has the focus when the window opens), then the memo.
  setTabOrder(FOkButton, FAboutMemo);
  FOkButton->setFocus();
}
