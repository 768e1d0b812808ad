#pragma once
// TPropertyLink: the binding of a control to one published property of one object. The control
// shows the value when the link reloads (LoadFromProperty) and writes it through the property's
// write accessor when the user has finished an edit (EditingDone). A reload never writes.
//
//   LambdaTrackBar->Link().SetObjectAndProperty(this, "LambdaInt");  // binds and loads
//   LambdaTrackBar->Link().LoadFromProperty();                        // shows the new value
//
// Values are read and written only through the RTTI (TPropInfo's accessors). When the bound
// object is a component, the link follows its destruction and drops it, so a control never
// touches a freed object.
#include <cstdint>
#include <string>

#include "platform/Methods.h"
#include "platform/Object.h"

class TComponent;
class TPersistent;
class TFreeNotifier;
struct TPropInfo;
struct TTypeInfo;

class TPropertyLink {
public:
  TPropertyLink();
  ~TPropertyLink();
  TPropertyLink(const TPropertyLink&) = delete;
  TPropertyLink& operator=(const TPropertyLink&) = delete;

  // Binds the link to AObject's published property APropName (letter case ignored) and loads
  // the control. AObject nullptr unbinds. A name the object does not publish raises
  // EPropertyError and leaves the link unbound.
  void SetObjectAndProperty(TPersistent* AObject, const std::string& APropName);

  TPersistent* TIObject() const { return FObject; }
  const std::string& TIPropertyName() const { return FPropName; }
  // The bound property; nullptr while unbound.
  const TPropInfo* PropInfo() const { return FPropInfo; }
  const TTypeInfo* PropType() const;
  bool IsBound() const { return FObject && FPropInfo; }

  // Reads the bound value (0, 0.0 or "" while unbound).
  int64_t GetOrdValue() const;
  float GetFloatValue() const;
  std::string GetStrValue() const;
  // Writes through the property's write accessor; exceptions of the accessor propagate.
  // Nothing happens while unbound or for a read-only property.
  void SetOrdValue(int64_t AValue);
  void SetFloatValue(float AValue);
  void SetStrValue(const std::string& AValue);

  // Shows the property's value in the control (OnLoadFromProperty) with nothing written back.
  void LoadFromProperty();
  // Writes the control's value (OnSaveToProperty); exceptions propagate.
  void SaveToProperty();
  // The user has finished an edit: SaveToProperty, then a reload so that the control shows what
  // the property holds now. An exception of the write goes to the application's exception
  // handler and the control is reloaded with the unchanged value; nothing escapes. A call made
  // while one is still running (a message box taking the focus) is ignored.
  void EditingDone();
  // True while LoadFromProperty runs.
  bool IsLoading() const { return FLoading > 0; }

  // Set by the control that owns the link, to methods of its own:
  //   FLink.OnLoadFromProperty = TEvent<>(this, &TTICheckBox::Load);
  TEvent<> OnLoadFromProperty;
  TEvent<> OnSaveToProperty;
  // Called after the binding changed, before the first load (a control takes its range or its
  // value names from the property's type here).
  TEvent<> OnBindingChanged;

private:
  void Unbind();
  void ObjectFreed(TComponent* AComponent);

  TPersistent* FObject = nullptr;
  std::string FPropName;
  const TPropInfo* FPropInfo = nullptr;
  TOwnedPtr<TFreeNotifier> FNotifier;
  int FLoading = 0;
  bool FEditing = false;
};
