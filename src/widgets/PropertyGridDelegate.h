#pragma once
// The value editors of TTIPropertyGrid: a drop-down list for editors with a value list
// (Booleans, enumerations, component references), a line edit for the others that can be typed
// in (integers, Singles, strings, names), nothing for read-only rows. The text the user typed
// or chose goes to the grid, which hands it to the row's property editor; the model is never
// written directly. A row with a collection editor gets a "..." button at the right end of its
// value (the grid opens the editor when it is clicked).
#include <QStyledItemDelegate>

class TTIPropertyGrid;

class TPropertyGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  explicit TPropertyGridDelegate(TTIPropertyGrid* AGrid);

  QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                        const QModelIndex& AIndex) const override;
  void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
  void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

  // Where the "..." button lies in a value cell: a square at its right end.
  static QRect EditButtonRect(const QRect& ACell);

private:
  // A choice in a value list ends the edit: the value is committed and the list closed.
  void ChoiceMade(QWidget* AEditor) const;

  TTIPropertyGrid* FGrid;
};
