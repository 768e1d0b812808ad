#pragma once
// Object pointers kept in tree items: the object editor's classes and instances, the main
// window's fractals, the property grid's rows. A pointer is kept in one column of an item under
// ItemPointerRole and read back as the type it was kept as; the item does not own it.
#include <QTreeWidgetItem>
#include <QVariant>

// The one data role under which every list and tree of the program keeps its item's object.
constexpr int ItemPointerRole = Qt::UserRole;

template <class T>
void SetItemPointer(QTreeWidgetItem* AItem, T* APointer, int AColumn = 0) {
  AItem->setData(AColumn, ItemPointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(APointer)));
}

// The pointer kept in AItem's AColumn; nullptr without an item or a kept pointer.
template <class T>
T* ItemPointer(const QTreeWidgetItem* AItem, int AColumn = 0) {
  return AItem ? reinterpret_cast<T*>(AItem->data(AColumn, ItemPointerRole).value<quintptr>()) : nullptr;
}
