/*
 * Edits and paints the value column of TTIPropertyGrid. createEditor picks the widget: a
 * non-editable combo box for editors with a value list, a frameless line edit for other writable
 * rows, and nothing for the name column, read-only rows or stale rows. setEditorData fills the
 * widget from the row's property editor. setModelData hands the text to the grid's ApplyValue
 * rather than writing the model, and a combo choice commits at once through ChoiceMade. paint
 * reserves a square "..." push button at the right end of cells where the grid reports
 * HasEditButton.
 */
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
// Column 0 holds the property names; only column 1 is ever edited or given a button.
constexpr int ValueColumn = 1;

// The drop-down of a value list; its list of choices closes with it.
class TValueListEditor : public QComboBox {
public:
  using QComboBox::QComboBox;

protected:
  // Hiding the combo box when the edit ends also hides its open popup, so the list never outlives
  // its editor.
  void hideEvent(QHideEvent* AEvent) override {
    hidePopup();
    QComboBox::hideEvent(AEvent);
  }
};

}  // namespace

TPropertyGridDelegate::TPropertyGridDelegate(TTIPropertyGrid* AGrid) : QStyledItemDelegate(AGrid), FGrid(AGrid) {}

QWidget* TPropertyGridDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem&,
                                             const QModelIndex& AIndex) const {
  // Stale rows refer to a freed object, so no editor is created for them at all.
  if (AIndex.column() != ValueColumn || FGrid->FRowsStale) return nullptr;
  TPropertyEditor* editor = FGrid->EditorOf(FGrid->Tree()->itemFromIndex(AIndex));
  if (!editor) return nullptr;
  const TPropertyAttributes attributes = editor->GetAttributes();
  // The value list is tested before paReadOnly, so a read-only property that has a value list
  // still gets a drop-down.
  if (attributes & paValueList) {
    auto* combo = new TValueListEditor(AParent);
    combo->setEditable(false);
    for (const std::string& value : editor->ValueList()) combo->addItem(QString::fromStdString(value));
    // A choice is the end of the edit.
    connect(combo, &QComboBox::activated, this, [this, combo] { ChoiceMade(combo); });
    return combo;
  }
  if (attributes & paReadOnly) return nullptr;
  auto* line = new QLineEdit(AParent);
  line->setFrame(false);
  return line;
}

void TPropertyGridDelegate::ChoiceMade(QWidget* AEditor) const {
  // The signals are emitted from a const method, so the const is cast away. commitData comes
  // before closeEditor so the value is applied while the widget still exists.
  auto* self = const_cast<TPropertyGridDelegate*>(this);
  emit self->commitData(AEditor);
  emit self->closeEditor(AEditor);
}

void TPropertyGridDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const {
  TPropertyEditor* editor = FGrid->EditorOf(FGrid->Tree()->itemFromIndex(AIndex));
  if (!editor || FGrid->FRowsStale) return;
  const QString value = QString::fromStdString(editor->GetValue());
  if (auto* combo = qobject_cast<QComboBox*>(AEditor)) {
    // findText gives -1 for a value that is not in the list, which leaves the combo box with no
    // selection.
    combo->setCurrentIndex(combo->findText(value));
  } else if (auto* line = qobject_cast<QLineEdit*>(AEditor)) {
    line->setText(value);
    line->selectAll();
  }
}

void TPropertyGridDelegate::setModelData(QWidget* AEditor, QAbstractItemModel*, const QModelIndex& AIndex) const {
  QString text;
  if (auto* combo = qobject_cast<QComboBox*>(AEditor)) {
    // A combo box with no selection, as after a failed findText, applies nothing.
    if (combo->currentIndex() < 0) return;
    text = combo->currentText();
  } else if (auto* line = qobject_cast<QLineEdit*>(AEditor)) {
    text = line->text();
  } else {
    return;
  }
  FGrid->ApplyValue(FGrid->Tree()->itemFromIndex(AIndex), text.toStdString());
}

QRect TPropertyGridDelegate::EditButtonRect(const QRect& ACell) {
  const int side = std::min(ACell.height(), ACell.width());
  // Example: a 200×20 cell at x 100..299 has right() 299, so side is 20 and the button spans x
  // 280..299.
  return QRect(ACell.right() + 1 - side, ACell.top(), side, ACell.height());
}

void TPropertyGridDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                  const QModelIndex& AIndex) const {
  if (AIndex.column() != ValueColumn || !FGrid->HasEditButton(FGrid->Tree()->itemFromIndex(AIndex))) {
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    return;
  }
  const QRect button = EditButtonRect(AOption.rect);
  QStyleOptionViewItem text = AOption;
  // The text stops one pixel left of the button so it is never drawn underneath it.
  text.rect.setRight(button.left() - 1);
  QStyledItemDelegate::paint(APainter, text, AIndex);
  QStyleOptionButton face;
  face.rect = button;
  face.text = QStringLiteral("\u2026");
  face.state = QStyle::State_Enabled | QStyle::State_Raised;
  face.fontMetrics = AOption.fontMetrics;
  QStyle* style = AOption.widget ? AOption.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_PushButton, &face, APainter, AOption.widget);
}
