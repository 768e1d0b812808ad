/*
 * Implements the hook's forwarding: each announcement and selection call passes its arguments to
 * the handlers of one TMethodList. ForEachList visits all ten lists, so removing and counting
 * handlers cover every event. The lookup root is the only state the hook keeps besides those
 * lists. When the root is a component, the hook watches it through free notification, and
 * Notification clears it when that component is removed. The name lookups read the root's owned
 * components. DeletePersistent either hands the object to the handlers or frees it itself.
 */
#include "platform/PropertyEditorHook.h"

#include <vector>

#include "platform/Strings.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TPropertyEditorHook)
void TPropertyEditorHook::DeclareProperties(TPropertyList&) {}

TPropertyEditorHook* GlobalDesignHook = nullptr;

// Names each handler list once. A new event list must be added here, or RemoveAllHandlersForObject
// and HandlerCount will miss it.
template <class F>
void TPropertyEditorHook::ForEachList(F ACallback) {
  ACallback(FGetSelection);
  ACallback(FSetSelection);
  ACallback(FChangeLookupRoot);
  ACallback(FRefreshPropertyValues);
  ACallback(FModified);
  ACallback(FRevert);
  ACallback(FPersistentAdded);
  ACallback(FPersistentDeleting);
  ACallback(FDeletePersistent);
  ACallback(FComponentRenamed);
}

// Reuses the non-const walk through const_cast and passes each list on as const, so the callback
// cannot change it.
template <class F>
void TPropertyEditorHook::ForEachList(F ACallback) const {
  const_cast<TPropertyEditorHook*>(this)->ForEachList([&](const auto& AList) { ACallback(AList); });
}

// Setting the same root again does nothing, so the ChangeLookupRoot handlers fire only on a real
// change. Free notification moves from the old root to the new one, and only for roots that are
// components; other persistents are kept without being watched.
void TPropertyEditorHook::SetLookupRoot(TPersistent* AValue) {
  if (AValue == FLookupRoot) return;
  if (auto* old = dynamic_cast<TComponent*>(FLookupRoot)) RemoveFreeNotification(old);
  FLookupRoot = AValue;
  if (auto* root = dynamic_cast<TComponent*>(FLookupRoot)) FreeNotification(root);
  FChangeLookupRoot.CallAll();
}

// When the watched root is removed, SetLookupRoot(nullptr) drops the reference and calls the
// ChangeLookupRoot handlers before the base notification runs.
void TPropertyEditorHook::Notification(TComponent* AComponent, TOperation AOperation) {
  if (AOperation == opRemove && AComponent && static_cast<TPersistent*>(AComponent) == FLookupRoot)
    SetLookupRoot(nullptr);
  TComponent::Notification(AComponent, AOperation);
}

// For nil the selection stays empty and the lookup root is left unchanged, but the SetSelection
// handlers are still called.
void TPropertyEditorHook::SelectOnlyThis(TPersistent* APersistent) {
  TPersistentSelectionList selection;
  if (APersistent) {
    selection.Add(APersistent);
    auto* component = dynamic_cast<TComponent*>(APersistent);
    if (component && component->Owner()) SetLookupRoot(component->Owner());
    else SetLookupRoot(APersistent);
  }
  SetSelection(selection);
}

void TPropertyEditorHook::SetSelection(const TPersistentSelectionList& ASelection) {
  FSetSelection.CallAll(ASelection);
}

// The list is cleared first, so the handlers fill an empty list, each in turn.
void TPropertyEditorHook::GetSelection(TPersistentSelectionList& ASelection) {
  ASelection.Clear();
  FGetSelection.CallAll(ASelection);
}

// Only class types qualify; nullptr or any other kind gives no names.
void TPropertyEditorHook::GetComponentNames(const TTypeInfo* ATypeData, const TGetStrProc& AProc) const {
  if (!ATypeData || ATypeData->Kind != TTypeKind::tkClass) return;
  GetComponentNames(ATypeData->ClassType, AProc);
}

void TPropertyEditorHook::GetComponentNames(TClass AClass, const TGetStrProc& AProc) const {
  auto* root = dynamic_cast<TComponent*>(FLookupRoot);
  if (!root || !AClass) return;
  // A copy: AProc may change the root's components.
  const std::vector<TComponent*> components = root->ComponentList();
  for (TComponent* c : components)
    if (c->InheritsFrom(AClass) && !c->Name().empty()) AProc(c->Name());
}

// The name is tried as given first. Only if that fails, and the name has a dot, is the part before
// the first dot compared with the root's name (letter case ignored) and the rest looked up.
// Example: with root "Form1", "form1.Button1" finds Button1. An unnamed root never matches the
// prefix form.
TComponent* TPropertyEditorHook::GetComponent(std::string_view AName) const {
  auto* root = dynamic_cast<TComponent*>(FLookupRoot);
  if (!root || AName.empty()) return nullptr;
  if (TComponent* c = root->FindComponent(AName)) return c;
  const size_t dot = AName.find('.');
  if (dot != std::string_view::npos && !root->Name().empty() && SameText(AName.substr(0, dot), root->Name()))
    return root->FindComponent(AName.substr(dot + 1));
  return nullptr;
}

void TPropertyEditorHook::PersistentAdded(TPersistent* APersistent, bool ASelect) {
  FPersistentAdded.CallAll(APersistent, ASelect);
}

void TPropertyEditorHook::PersistentDeleting(TPersistent* APersistent) { FPersistentDeleting.CallAll(APersistent); }

void TPropertyEditorHook::ComponentRenamed(TComponent* AComponent) { FComponentRenamed.CallAll(AComponent); }

void TPropertyEditorHook::RefreshPropertyValues() { FRefreshPropertyValues.CallAll(); }

void TPropertyEditorHook::Modified(TObject* Sender) { FModified.CallAll(Sender); }

void TPropertyEditorHook::Revert(TPersistent* AInstance, const TPropInfo* APropInfo) {
  FRevert.CallAll(AInstance, APropInfo);
}

// A nil reference does nothing. With handlers present they alone handle the deletion and may set
// the reference to nil; the hook then frees nothing itself.
void TPropertyEditorHook::DeletePersistent(TPersistent*& APersistent) {
  if (!APersistent) return;
  if (FDeletePersistent.Count() > 0) {
    FDeletePersistent.CallAll(APersistent);
    return;
  }
  FreeAndNil(APersistent);
}

void TPropertyEditorHook::RemoveAllHandlersForObject(const TObject* AObject) {
  RemoveAllHandlersForObject(static_cast<const void*>(AObject));
}

// Removes from every list each handler whose bound object equals the pointer.
void TPropertyEditorHook::RemoveAllHandlersForObject(const void* AObject) {
  ForEachList([&](auto& AList) { AList.RemoveAllMethodsOfObject(AObject); });
}

// Adds up the sizes of all ten lists.
int TPropertyEditorHook::HandlerCount() const {
  int n = 0;
  ForEachList([&](const auto& AList) { n += AList.Count(); });
  return n;
}

int TPropertyEditorHook::HandlerCount(const TObject* AObject) const {
  return HandlerCount(static_cast<const void*>(AObject));
}

// Counts, across all lists, the handlers whose Data() equals AObject.
int TPropertyEditorHook::HandlerCount(const void* AObject) const {
  int n = 0;
  ForEachList([&](const auto& AList) {
    for (int i = 0; i < AList.Count(); ++i)
      if (AList.Item(i).Data() == AObject) ++n;
  });
  return n;
}
