#include "platform/DataModule.h"

#include "platform/Filer.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TDataModule)

void TDataModule::DeclareProperties(TPropertyList& P) {
  P.Add("OldCreateOrder", &TDataModule::FOldCreateOrder, &TDataModule::FOldCreateOrder).Default(0);
}

void TDataModule::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  auto integer = [&Filer](const char* name, int32_t& field, bool always) {
    Filer.DefineIntegerProperty(
        name, [&field](int64_t v) { field = static_cast<int32_t>(v); }, [&field] { return int64_t{field}; },
        always || field != 0);
  };
  integer("Height", FDesignHeight, true);
  integer("HorizontalOffset", FHorizontalOffset, false);
  integer("VerticalOffset", FVerticalOffset, false);
  integer("Width", FDesignWidth, true);
}
