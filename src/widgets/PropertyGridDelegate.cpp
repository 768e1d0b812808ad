#include "widgets/PropertyGridDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/PropEdits.h"
#include "widgets/PropertyGrid.h"

namespace {
constexpr int ValueColumn = 1;

// The drop-down of a value list; its list of choices closes with it.
class TValueListEditor : public QComboBox {
public:
  using QComboBox::QComboBox;

protected:
  void hideEvent(QHideEvent* Event) override {
    hidePopup();
    QComboBox::hideEvent(Event);
  }
};

}  // namespace

TPropertyGridDelegate::TPropertyGridDelegate(TTIPropertyGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

QWidget* TPropertyGridDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                                             const QModelIndex& Index) const {
  if (Index.column() != ValueColumn || FGrid->FRowsStale) return nullptr;
  TPropertyEditor* editor = FGrid->EditorOf(FGrid->Tree()->itemFromIndex(Index));
  if (!editor) return nullptr;
  const TPropertyAttributes attributes = editor->GetAttributes();
  if (attributes & paValueList) {
    auto* combo = new TValueListEditor(Parent);
    combo->setEditable(false);
    for (const std::string& value : editor->ValueList()) combo->addItem(QString::fromStdString(value));
    // A choice is the end of the edit.
    connect(combo, &QComboBox::activated, this, [this, combo] { ChoiceMade(combo); });
    return combo;
  }
  if (attributes & paReadOnly) return nullptr;
  auto* line = new QLineEdit(Parent);
  line->setFrame(false);
  return line;
}

void TPropertyGridDelegate::ChoiceMade(QWidget* Editor) const {
  auto* self = const_cast<TPropertyGridDelegate*>(this);
  emit self->commitData(Editor);
  emit self->closeEditor(Editor);
}

void TPropertyGridDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
  TPropertyEditor* editor = FGrid->EditorOf(FGrid->Tree()->itemFromIndex(Index));
  if (!editor || FGrid->FRowsStale) return;
  const QString value = QString::fromStdString(editor->GetValue());
  if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
    combo->setCurrentIndex(combo->findText(value));
  } else if (auto* line = qobject_cast<QLineEdit*>(Editor)) {
    line->setText(value);
    line->selectAll();
  }
}

void TPropertyGridDelegate::setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const {
  QString text;
  if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
    if (combo->currentIndex() < 0) return;
    text = combo->currentText();
  } else if (auto* line = qobject_cast<QLineEdit*>(Editor)) {
    text = line->text();
  } else {
    return;
  }
  FGrid->ApplyValue(FGrid->Tree()->itemFromIndex(Index), text.toStdString());
}

QRect TPropertyGridDelegate::EditButtonRect(const QRect& Cell) {
  const int side = std::min(Cell.height(), Cell.width());
  return QRect(Cell.right() + 1 - side, Cell.top(), side, Cell.height());
}

void TPropertyGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                  const QModelIndex& Index) const {
  if (Index.column() != ValueColumn || !FGrid->HasEditButton(FGrid->Tree()->itemFromIndex(Index))) {
    QStyledItemDelegate::paint(Painter, Option, Index);
    return;
  }
  const QRect button = EditButtonRect(Option.rect);
  QStyleOptionViewItem text = Option;
  text.rect.setRight(button.left() - 1);
  QStyledItemDelegate::paint(Painter, text, Index);
  QStyleOptionButton face;
  face.rect = button;
  face.text = QStringLiteral("\u2026");
  face.state = QStyle::State_Enabled | QStyle::State_Raised;
  face.fontMetrics = Option.fontMetrics;
  QStyle* style = Option.widget ? Option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_PushButton, &face, Painter, Option.widget);
}
