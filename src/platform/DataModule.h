#pragma once
// TDataModule: the component that owns all objects of one document and is the root of the
// document file.
#include "platform/Component.h"

class TDataModule : public TComponent {
  QM_CLASS(TDataModule, TComponent)

  explicit TDataModule(TComponent* AOwner) : TComponent(AOwner) {}

  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool AValue) { FOldCreateOrder = AValue; }
  // The design size and offset, stored as "Height", "HorizontalOffset", "VerticalOffset" and
  // "Width" (the size always, the offsets when not 0).
  int32_t DesignHeight() const { return FDesignHeight; }
  int32_t DesignWidth() const { return FDesignWidth; }
  int32_t HorizontalOffset() const { return FHorizontalOffset; }
  int32_t VerticalOffset() const { return FVerticalOffset; }
  void SetDesignHeight(int32_t AValue) { FDesignHeight = AValue; }
  void SetDesignWidth(int32_t AValue) { FDesignWidth = AValue; }
  void SetHorizontalOffset(int32_t AValue) { FHorizontalOffset = AValue; }
  void SetVerticalOffset(int32_t AValue) { FVerticalOffset = AValue; }

  void DefineProperties(TFiler& AFiler) override;

protected:
  ~TDataModule() override = default;

private:
  bool FOldCreateOrder = false;
  int32_t FDesignHeight = 0;
  int32_t FDesignWidth = 0;
  int32_t FHorizontalOffset = 0;
  int32_t FVerticalOffset = 0;
};
