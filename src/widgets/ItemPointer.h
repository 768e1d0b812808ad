#pragma once
// Object pointers kept in tree items: the object editor's classes and instances, the main
// window's fractals, the property grid's rows. A pointer is kept in one column of an item under
// ItemPointerRole and read back as the type it was kept as; the item does not own it.
#include <QTreeWidgetItem>
#include <QVariant>

// The one data role under which every list and tree of the program keeps its item's object.
constexpr int ItemPointerRole = Qt::UserRole;

template <class T>
void SetItemPointer(QTreeWidgetItem* Item, T* Pointer, int Column = 0) {
  Item->setData(Column, ItemPointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(Pointer)));
}

// The pointer kept in Item's Column; nullptr without an item or a kept pointer.
template <class T>
T* ItemPointer(const QTreeWidgetItem* Item, int Column = 0) {
  return Item ? reinterpret_cast<T*>(Item->data(Column, ItemPointerRole).value<quintptr>()) : nullptr;
}
