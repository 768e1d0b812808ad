/*
 * Keeps each owner's components in creation order in FComponents, alongside a case-ignoring name
 * index. Insert and Remove are the only steps that change both, and every change bumps
 * FComponentsVersion. Free notification is a symmetric peer list: registering adds each side to
 * the other's list, and SendFreeNotifications empties the list, telling every peer. On
 * destruction, BeforeDestruction marks the component, notifies its peers and leaves a live owner
 * with notification. The destructor then frees the owned components, last first, and detaches from
 * any owner still set without notifying.
 */
#include "platform/Component.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Format.h"
#include "platform/Strings.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TComponent)

void TComponent::DeclareProperties(TPropertyList& AList) {
  // The Stored predicate always answers false, and renames go through SetName and its checks.
  AList.Add("Name", &TComponent::Name, &TComponent::SetName).Stored([](const TPersistent*) { return false; });
  AList.Add("Tag", &TComponent::FTag, &TComponent::FTag).Default(0);
}

TComponent::TComponent(TComponent* AOwner) {
  // A new component has no name yet, so ValidateRename inside InsertComponent finds nothing to
  // refuse.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FComponentState |= csDestroying;
  DestroyComponents();
  // Registrations made while this component was being destroyed.
  SendFreeNotifications();
  // Remove, not RemoveComponent: from here the owner gets no opRemove notification.
  if (FOwner) FOwner->Remove(this);
}

void TComponent::BeforeDestruction() {
  FComponentState |= csDestroying;
  SendFreeNotifications();
  // An owner that is being destroyed is skipped: its own DestroyComponents has already taken this
  // component out.
  if (FOwner && !FOwner->IsDestroying()) FOwner->RemoveComponent(this);
}

void TComponent::SendFreeNotifications() {
  // The list is checked again on each pass, because a peer's Notification may register or
  // unregister components while it runs.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // Ends the pair on the peer's side too, so the peer never later notifies this dying component.
    std::erase(other->FFreeNotifies, this);
    other->Notification(this, opRemove);
  }
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    // The child is detached (popped, unindexed, FOwner cleared) before Free, so its
    // BeforeDestruction finds no owner to remove itself from. The version bump tells a
    // Notification walk in progress that the list changed.
    FComponents.pop_back();
    ++FComponentsVersion;
    UnindexName(last);
    last->FOwner = nullptr;
    last->Free();
  }
}

TComponent* TComponent::Components(int AIndex) const {
  if (AIndex < 0 || AIndex >= ComponentCount()) ListIndexError(AIndex);
  return FComponents[static_cast<size_t>(AIndex)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto it = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
  return it == FOwner->FComponents.end() ? -1 : static_cast<int>(it - FOwner->FComponents.begin());
}

TComponent* TComponent::FindComponent(std::string_view AName) const { return FNameIndex.Find(AName); }

void TComponent::IndexName(TComponent* AComponent) { FNameIndex.Add(AComponent); }

void TComponent::UnindexName(TComponent* AComponent) { FNameIndex.Remove(AComponent); }

void TComponent::InsertComponent(TComponent* AComponent) {
  // Inserting a component into the owner it already has does nothing.
  if (!AComponent || AComponent->FOwner == this) return;
  // Checked before the component leaves its old owner: if "button1" is refused here because
  // "Button1" exists, the component stays where it was.
  ValidateRename(AComponent, std::string(), AComponent->FName);
  // A component has one owner: it leaves the old one before it joins this one.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  // The base Notification ignores opInsert; overrides may react.
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Notified before the removal, so handlers still see the component owned here.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  ++FComponentsVersion;
  AComponent->FOwner = this;
  // Indexed after FOwner is set. An empty name is not indexed.
  IndexName(AComponent);
}

void TComponent::Remove(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  // A component not in the list is left alone, including its FOwner.
  if (it == FComponents.end()) return;
  FComponents.erase(it);
  ++FComponentsVersion;
  UnindexName(AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  // Null and self are ignored. Each side is added to the other's list at most once, so a repeated
  // registration changes nothing.
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  std::erase(FFreeNotifies, AComponent);
  std::erase(AComponent->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation AOperation) {
  // Only removals are handled and passed on; opInsert stops at the owner.
  if (AOperation != opRemove) return;
  if (AComponent) RemoveFreeNotification(AComponent);
  // Newest first, each component once: the components may free others while they react, so
  // the walk goes over the components present at the start that are still owned.
  // While no component has come or gone, every one present at the start is still owned and
  // need not be looked up.
  const std::vector<TComponent*> present = FComponents;
  const unsigned long long version = FComponentsVersion;
  for (size_t i = present.size(); i-- > 0;) {
    TComponent* c = present[i];
    // For example, with present [A, B, C], C's handler frees A. The version has then changed, so A
    // is looked up, not found and skipped, while B is still found and told.
    if (FComponentsVersion == version || std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
      c->Notification(AComponent, AOperation);
  }
}

void TComponent::SetComponentStateFlag(TComponentStateFlag AFlag, bool AOn) {
  if (AOn) FComponentState |= AFlag;
  else FComponentState &= ~static_cast<unsigned>(AFlag);
}

bool TComponent::IsValidComponentName(std::string_view AName) {
  // SameText ignores case, so "End" and "NIL" are refused like "end" and "nil".
  if (!IsValidIdent(AName)) return false;
  for (const char* keyword : {"end", "object", "inherited", "inline", "nil"})
    if (SameText(AName, keyword)) return false;
  return true;
}

void TComponent::SetName(const std::string& ANewName) {
  // Compared before the validity check, so setting the empty name on a component that has none
  // does nothing, as the header states.
  if (FName == ANewName) return;
  // A component starts without a name, but a name once given cannot be taken away again: an
  // empty name is no identifier, and nothing could refer to the component any more.
  if (!IsValidComponentName(ANewName))
    throw EComponentError(Format("\"%s\" is not a valid component name", {ANewName}));
  if (FOwner) {
    // Checked before any change, so a refused name leaves the name and the index as they were. The
    // index is keyed by Name(), so the component leaves it before FName changes and joins it again
    // after.
    FOwner->ValidateRename(this, FName, ANewName);
    FOwner->UnindexName(this);
    FName = ANewName;
    FOwner->IndexName(this);
  } else {
    FName = ANewName;
  }
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& ACurName, const std::string& ANewName) {
  // A rename within this owner. A change of letter case only, such as "Button1" to "BUTTON1",
  // skips the lookup, and finding the component itself is no clash.
  if (AComponent && !ANewName.empty() && !SameText(ACurName, ANewName) && AComponent->FOwner == this) {
    TComponent* other = FindComponent(ANewName);
    if (other && other != AComponent)
      throw EComponentError(Format("Duplicate name: A component named \"%s\" already exists", {ANewName}));
  }
  // Reached from InsertComponent, where the component is not yet owned here.
  if (AComponent && !ANewName.empty() && AComponent->FOwner != this) {
    // Joining this owner: the name must be free here as well.
    if (FindComponent(ANewName))
      throw EComponentError(Format("Duplicate name: A component named \"%s\" already exists", {ANewName}));
  }
}

void TComponent::DefineProperties(TFiler& AFiler) {
  // Written only when non-zero (AHasData), so a position of 0,0 stores nothing.
  AFiler.DefineIntegerProperty(
      "left", [this](int64_t AValue) { FDesignLeft = static_cast<int32_t>(AValue); },
      [this] { return int64_t{FDesignLeft}; }, FDesignLeft != 0);
  AFiler.DefineIntegerProperty(
      "top", [this](int64_t AValue) { FDesignTop = static_cast<int32_t>(AValue); },
      [this] { return int64_t{FDesignTop}; }, FDesignTop != 0);
}
