/*
 * The link calls Load to show the property's value and Save to write the box's state as 1 or 0. A
 * user click calls EditingDone on the link, except while the link is loading.
 */
#include "widgets/TICheckBox.h"

#include <QSignalBlocker>

#include "platform/TypeInfo.h"

TTICheckBox::TTICheckBox(const QString& ACaption, QWidget* AParent) : QCheckBox(ACaption, AParent) {
  FLink.OnLoadFromProperty = TEvent<>(this, &TTICheckBox::Load);
  FLink.OnSaveToProperty = TEvent<>(this, &TTICheckBox::Save);
  // clicked is emitted for the user's toggles only, never for setChecked.
  connect(this, &QCheckBox::clicked, this, &TTICheckBox::UserToggled);
}

void TTICheckBox::UserToggled() {
  if (!FLink.IsLoading()) FLink.EditingDone();
}

void TTICheckBox::Load() {
  const QSignalBlocker blocker(this);
  // The box keeps its state when the property has no ordinal getter. Any nonzero value checks it,
  // and blocked signals keep the change from looking like a user's.
  if (FLink.IsBound() && FLink.PropInfo()->GetOrd) setChecked(FLink.GetOrdValue() != 0);
}

void TTICheckBox::Save() { FLink.SetOrdValue(isChecked() ? 1 : 0); }
