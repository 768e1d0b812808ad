/*
 * Binds one published property of one object to a control. SetObjectAndProperty checks the name
 * first, then drops the old binding, stores the new one, registers a component with the free
 * notifier, fires OnBindingChanged and loads the control. The value accessors call TPropInfo's
 * function pointers and fall back to 0, 0.0 or "" when unbound or when the accessor is absent.
 * ObjectFreed clears the binding when the notifier reports the bound component gone. EditingDone
 * saves and then reloads, with each step guarded on its own.
 */
#include "widgets/PropertyLink.h"

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/FreeNotifier.h"
#include "platform/ScopeGuard.h"
#include "platform/TypeInfo.h"
#include "widgets/ExceptionHandler.h"

TPropertyLink::TPropertyLink() : FNotifier(new TFreeNotifier()) {
  // The notifier calls ObjectFreed for every component that was registered through AddReference.
  FNotifier->OnFreed = TComponentEvent(this, &TPropertyLink::ObjectFreed);
}

TPropertyLink::~TPropertyLink() = default;

void TPropertyLink::Unbind() {
  // Only components were registered, so only a component is removed from the notifier.
  if (auto* c = dynamic_cast<TComponent*>(FObject)) FNotifier->RemoveReference(c);
  FObject = nullptr;
  FPropInfo = nullptr;
}

void TPropertyLink::ObjectFreed(TComponent* AComponent) {
  // Any other freed component leaves the binding as it is.
  if (AComponent != dynamic_cast<TComponent*>(FObject)) return;
  FObject = nullptr;
  FPropInfo = nullptr;
  if (OnBindingChanged) OnBindingChanged();
}

void TPropertyLink::SetObjectAndProperty(TPersistent* AObject, const std::string& APropName) {
  const TPropInfo* info = nullptr;
  // The lookup runs before Unbind, so an unknown name throws before the link changes. A null
  // AObject skips the lookup, so the link ends up unbound but still fires OnBindingChanged and
  // loads.
  if (AObject) {
    info = AObject->ClassType()->FindProperty(APropName);
    if (!info) throw EPropertyError(Format("%s has no published property \"%s\"", {AObject->ClassName(), APropName}));
  }
  Unbind();
  FObject = AObject;
  FPropName = APropName;
  FPropInfo = info;
  if (auto* c = dynamic_cast<TComponent*>(FObject)) FNotifier->AddReference(c);
  if (OnBindingChanged) OnBindingChanged();
  LoadFromProperty();
}

const TTypeInfo* TPropertyLink::PropType() const { return FPropInfo ? FPropInfo->PropType : nullptr; }

int64_t TPropertyLink::GetOrdValue() const { return IsBound() && FPropInfo->GetOrd ? FPropInfo->GetOrd(FObject) : 0; }

float TPropertyLink::GetFloatValue() const {
  return IsBound() && FPropInfo->GetFloat ? FPropInfo->GetFloat(FObject) : 0.0f;
}

std::string TPropertyLink::GetStrValue() const {
  return IsBound() && FPropInfo->GetStr ? FPropInfo->GetStr(FObject) : std::string();
}

void TPropertyLink::SetOrdValue(int64_t AValue) {
  if (IsBound() && FPropInfo->SetOrd) FPropInfo->SetOrd(FObject, AValue);
}

void TPropertyLink::SetFloatValue(float AValue) {
  if (IsBound() && FPropInfo->SetFloat) FPropInfo->SetFloat(FObject, AValue);
}

void TPropertyLink::SetStrValue(const std::string& AValue) {
  if (IsBound() && FPropInfo->SetStr) FPropInfo->SetStr(FObject, AValue);
}

void TPropertyLink::LoadFromProperty() {
  // FLoading is a count, so IsLoading stays true through nested loads; a control can test it to
  // avoid writing back a value it is only showing.
  const auto loading = ScopedCount(FLoading);
  if (OnLoadFromProperty) OnLoadFromProperty();
}

void TPropertyLink::SaveToProperty() {
  if (IsBound() && OnSaveToProperty) OnSaveToProperty();
}

void TPropertyLink::EditingDone() {
  // FEditing stops a second EditingDone, for example one caused by focus moving to an error
  // message box, from saving again while the first is still running.
  if (!IsBound() || FEditing) return;
  const auto editing = ScopedFlag(FEditing);
  CallGuarded([this] { SaveToProperty(); });
  // Also after a refused value: the control shows what the property still holds.
  CallGuarded([this] { LoadFromProperty(); });
}
