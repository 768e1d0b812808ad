/*
 * An item changes what it references only through SetComponent, which checks the class and
 * OnValidate, unhooks the old component, stores the new one and hooks it. Hooking registers the
 * component with the list's sink and then fires OnAdd; unhooking fires OnRemove and then
 * unregisters. When a referenced component is destroyed, the sink's Notification calls
 * SetComponent(nullptr) on each item holding it, so the usual OnRemove fires. The list's
 * destructor clears its items before it drops the sink, so every Unhook still finds both.
 */
#include "engine/ComponentReferences.h"

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TFreeNotificationSink)
QM_IMPLEMENT_CLASS(TComponentReferences)
QM_IMPLEMENT_ITEM(TComponentReferenceItem)

void TFreeNotificationSink::DeclareProperties(TPropertyList&) {}
void TComponentReferences::DeclareProperties(TPropertyList&) {}

void TComponentReferenceItem::DeclareProperties(TPropertyList& AList) {
  // Reads go straight to FComponent; writes go through SetComponent, so streaming and editing
  // share the same checks and events.
  AList.Add("Component", &TComponentReferenceItem::FComponent, &TComponentReferenceItem::SetComponent);
}

// --- TFreeNotificationSink ---

TFreeNotificationSink* TFreeNotificationSink::CreateWith(TComponent* AOwner, TComponentReferences* AReferences) {
  auto* sink = new TFreeNotificationSink(AOwner);
  // FReferences is set after construction; while it is nullptr, Notification leaves every item
  // alone.
  sink->FReferences = AReferences;
  return sink;
}

void TFreeNotificationSink::Notification(TComponent* AComponent, TOperation AOperation) {
  if (AOperation == opRemove && AComponent && FReferences) {
    // Every item holding the dying component lets it go; the items stay in place. A handler
    // of OnRemove might shorten the list, hence the second bound.
    const int count = FReferences->Count();
    for (int i = 0; i < count && i < FReferences->Count(); ++i) {
      TComponentReferenceItem* item = FReferences->GetItem(i);
      if (item->Component() == AComponent) item->SetComponent(nullptr);
    }
  }
  // The inherited notifier is told only after the items have been cleared.
  Inherited::Notification(AComponent, AOperation);
}

// --- TComponentReferences ---

TComponentReferences::TComponentReferences(TPersistent* AOwner, TClass AComponentClass)
    : TOwnedCollection(AOwner, TComponentReferenceItem::StaticClass()),
      FComponentClass(AComponentClass ? AComponentClass : TComponent::StaticClass()),
      FFreeNotificationSink(TFreeNotificationSink::CreateWith(nullptr, this)) {}

TComponentReferences::~TComponentReferences() {
  // Here, not in the base destructor: the items must still see a TComponentReferences while
  // they unhook.
  Clear();
  // The sink goes last, because each item's Unhook during Clear calls Sink()->RemoveReference.
  FFreeNotificationSink.reset();
}

TComponentReferenceItem* TComponentReferences::GetItem(int AIndex) const {
  // Every item of the list is made by its item class, TComponentReferenceItem.
  return static_cast<TComponentReferenceItem*>(Items(AIndex));
}

TComponentReferenceItem* TComponentReferences::Add() {
  return static_cast<TComponentReferenceItem*>(TOwnedCollection::Add());
}

void TComponentReferences::DoAdd(TComponent* AComponent) {
  if (OnAdd) OnAdd(this, AComponent);
}

void TComponentReferences::DoRemove(TComponent* AComponent) {
  if (OnRemove) OnRemove(this, AComponent);
}

// --- TComponentReferenceItem ---

TComponentReferences* TComponentReferenceItem::References() const {
  // nullptr when the item has no collection or its collection is not a TComponentReferences.
  return dynamic_cast<TComponentReferences*>(Collection());
}

TClass TComponentReferenceItem::ComponentClass() const {
  TComponentReferences* refs = References();
  return refs ? refs->ComponentClass() : TComponent::StaticClass();
}

void TComponentReferenceItem::SetComponent(TComponent* AValue) {
  // Setting the value already held fires nothing, not even OnValidate; this includes nullptr over
  // nullptr.
  if (AValue == FComponent) return;
  TComponentReferences* refs = References();
  if (AValue) {
    // The class check runs before OnValidate, so a handler only sees components of the class. A
    // raise from either step comes before Unhook, which leaves the old value and its registration
    // intact.
    TClass restriction = ComponentClass();
    if (!AValue->InheritsFrom(restriction))
      throw Exception(Format("Cannot assign a %s because the Component reference is restricted to %s",
                             {AValue->ClassName(), restriction->ClassName()}));
    if (refs && refs->OnValidate) refs->OnValidate(refs, AValue);
  }
  // Replacing A with B fires OnRemove(A) while A is still held, then stores B, then fires
  // OnAdd(B).
  Unhook();
  FComponent = AValue;
  Hook();
  Changed(false);
}

void TComponentReferenceItem::Hook() {
  TComponentReferences* refs = References();
  if (!FComponent || !refs) return;
  // The component is registered with the sink before OnAdd runs, so a handler already sees it
  // counted.
  refs->Sink()->AddReference(FComponent);
  refs->DoAdd(FComponent);
}

void TComponentReferenceItem::Unhook() {
  TComponentReferences* refs = References();
  if (!FComponent || !refs) return;
  // OnRemove fires while the sink still counts this item's hold on the component.
  refs->DoRemove(FComponent);
  // The sink counts the items holding the component: the registration lasts while any does.
  refs->Sink()->RemoveReference(FComponent);
}

void TComponentReferenceItem::BeforeDestruction() {
  // Unhooking happens here, while Collection() still returns the list.
  Unhook();
  TCollectionItem::BeforeDestruction();
}

void TComponentReferenceItem::Assign(TPersistent* ASource) {
  if (auto* source = dynamic_cast<TComponentReferenceItem*>(ASource)) {
    // Copying goes through SetComponent, so the copy passes the same class check and fires the
    // same events as a direct assignment.
    SetComponent(source->Component());
    return;
  }
  TCollectionItem::Assign(ASource);
}

std::string TComponentReferenceItem::GetDisplayName() const {
  if (FComponent) return FComponent->Name();
  return TCollectionItem::GetDisplayName();
}
