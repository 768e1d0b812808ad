#pragma once
// TTICheckBox: a check box bound to a Boolean published property. A click or the space key by
// the user writes the new state; a reload only shows the value.
#include <QCheckBox>

#include "widgets/PropertyLink.h"

class TTICheckBox : public QCheckBox {
  Q_OBJECT

public:
  explicit TTICheckBox(const QString& ACaption = QString(), QWidget* AParent = nullptr);

  TPropertyLink& Link() { return FLink; }

private:
  void Load();
  void Save();
  void UserToggled();

  TPropertyLink FLink;
};
