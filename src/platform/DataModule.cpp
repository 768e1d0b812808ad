/*
 * Adds a data module's design size and offsets to the base component's stored left and top.
 */
#include "platform/DataModule.h"

#include "platform/Filer.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TDataModule)

void TDataModule::DeclareProperties(TPropertyList& AList) {
  AList.Add("OldCreateOrder", &TDataModule::FOldCreateOrder, &TDataModule::FOldCreateOrder).Default(0);
}

void TDataModule::DefineProperties(TFiler& AFiler) {
  TComponent::DefineProperties(AFiler);
  // Each accessor captures its field by reference, so reads and writes go straight to this
  // module's members.
  auto integer = [&AFiler](const char* AName, int32_t& AField, bool AAlways) {
    AFiler.DefineIntegerProperty(
        AName, [&AField](int64_t AValue) { AField = static_cast<int32_t>(AValue); },
        [&AField] { return int64_t{AField}; }, AAlways || AField != 0);
  };
  // Height and Width pass true and are always stored; the offsets are stored only when non-zero.
  integer("Height", FDesignHeight, true);
  integer("HorizontalOffset", FHorizontalOffset, false);
  integer("VerticalOffset", FVerticalOffset, false);
  integer("Width", FDesignWidth, true);
}
