#include "widgets/TIComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QSignalBlocker>

#include "platform/TypeInfo.h"
#include "widgets/CompactComboStyle.h"
#include "widgets/FitFont.h"

TTIComboBox::TTIComboBox(QWidget* AParent) : QComboBox(AParent) {
  setEditable(false);
  setStyle(TCompactComboStyle::Instance());
  GiveFontToPopup();
  FLink.OnBindingChanged = TEvent<>(this, &TTIComboBox::TakeNamesFromProperty);
  FLink.OnLoadFromProperty = TEvent<>(this, &TTIComboBox::Load);
  FLink.OnSaveToProperty = TEvent<>(this, &TTIComboBox::Save);
  // activated is emitted for the user's choices only, never for setCurrentIndex.
  connect(this, &QComboBox::activated, this, &TTIComboBox::UserChose);
}

void TTIComboBox::UserChose(int AIndex) {
  if (!FLink.IsLoading() && AIndex != FLoadedIndex) FLink.EditingDone();
}

void TTIComboBox::TakeNamesFromProperty() {
  const QSignalBlocker blocker(this);
  clear();
  FLoadedIndex = -1;
  const TTypeInfo* type = FLink.PropType();
  if (!type || (type->Kind != TTypeKind::tkEnumeration && type->Kind != TTypeKind::tkBool)) return;
  for (const std::string& name : type->EnumNames) addItem(QString::fromStdString(name));
  FitNames();
}

void TTIComboBox::resizeEvent(QResizeEvent* AEvent) {
  QComboBox::resizeEvent(AEvent);
  FitNames();
}

void TTIComboBox::changeEvent(QEvent* AEvent) {
  QComboBox::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) GiveFontToPopup();
}

void TTIComboBox::GiveFontToPopup() {
  // The drop-down list is a window of its own: it takes no font from the box, and its entries
  // fill what their font leaves open from the platform's font for menu entries. Every attribute
  // of the box's font is therefore given to it as set.
  QFont f = font();
  f.setResolveMask(QFont::AllPropertiesResolved);
  view()->setFont(f);
}

void TTIComboBox::FitNames() {
  QStringList names;
  for (int i = 0; i < count(); ++i) names << itemText(i);
  FitFontToWidth(this, names, ComboTextWidth(this));
}

void TTIComboBox::Load() {
  const QSignalBlocker blocker(this);
  int index = -1;
  if (FLink.IsBound() && FLink.PropInfo()->GetOrd) {
    const int64_t value = FLink.GetOrdValue() - FLink.PropType()->MinValue;
    if (value >= 0 && value < count()) index = static_cast<int>(value);
  }
  setCurrentIndex(index);
  FLoadedIndex = index;
}

void TTIComboBox::Save() {
  if (currentIndex() < 0) return;
  FLink.SetOrdValue(FLink.PropType()->MinValue + currentIndex());
}
