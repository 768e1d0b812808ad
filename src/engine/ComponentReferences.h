#pragma once
// Owned lists of references to components of one class.
//
// A TComponentReferences is a collection, owned by the document object whose published property
// holds it, of TComponentReferenceItem. Each item references one component of the list's class,
// or nothing. The list never owns what it references: when a referenced component is freed,
// every item holding it is set to nil (the item stays in its list). Collections cannot receive
// free notifications themselves, so each list owns a TFreeNotificationSink, an ownerless
// notifier that counts the items holding each component (registered while at least one does)
// and clears the items on the list's behalf.
#include <string>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/FreeNotifier.h"
#include "platform/Methods.h"

class TComponentReferences;
class TComponentReferenceItem;

// Sender: the list that fires the event; AComponent: the component added or being removed.
using TComponentReferenceEvent = TEvent<TComponentReferences*, TComponent*>;

// The component a list owns to hear of the destruction of the components its items reference.
class TFreeNotificationSink : public TFreeNotifier {
  QM_CLASS(TFreeNotificationSink, TFreeNotifier)

  explicit TFreeNotificationSink(TComponent* AOwner) : TFreeNotifier(AOwner) {}
  // A sink serving AReferences (the lists pass no owner, so the sink is never streamed).
  static TFreeNotificationSink* CreateWith(TComponent* AOwner, TComponentReferences* AReferences);

  TComponentReferences* References() const { return FReferences; }
  // On opRemove: clears every item of the served list that holds AComponent.
  void Notification(TComponent* AComponent, TOperation AOperation) override;

protected:
  ~TFreeNotificationSink() override = default;

private:
  TComponentReferences* FReferences = nullptr;
};

class TComponentReferences : public TOwnedCollection {
  QM_CLASS(TComponentReferences, TOwnedCollection)

  // An empty list owned by AOwner (for name paths) whose items accept components of
  // AComponentClass or of its descendants.
  TComponentReferences(TPersistent* AOwner, TClass AComponentClass);

  TClass ComponentClass() const { return FComponentClass; }
  // The item at AIndex; "List index (%d) out of bounds" outside 0..Count-1.
  TComponentReferenceItem* GetItem(int AIndex) const;
  // A new empty item at the end; fires nothing.
  TComponentReferenceItem* Add();

  void DoAdd(TComponent* AComponent);
  void DoRemove(TComponent* AComponent);

  // Called after an item has started to reference AComponent.
  TComponentReferenceEvent OnAdd;
  // Called while an item still references AComponent, which it is about to give up.
  TComponentReferenceEvent OnRemove;
  // Called before an item takes AComponent (already checked against the class). A handler
  // refuses the component by raising an exception; the item then keeps its old value and
  // nothing is fired.
  TComponentReferenceEvent OnValidate;

protected:
  // Frees the items from the last to the first (each unhooks while it still sees the list),
  // then the sink.
  ~TComponentReferences() override;

private:
  friend class TComponentReferenceItem;
  TFreeNotificationSink* Sink() const { return FFreeNotificationSink.get(); }

  TClass FComponentClass;
  TOwnedPtr<TFreeNotificationSink> FFreeNotificationSink;
};

class TComponentReferenceItem : public TCollectionItem {
  QM_CLASS(TComponentReferenceItem, TCollectionItem)

  // Joins ACollection at its end, holding nothing.
  explicit TComponentReferenceItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

  TComponent* Component() const { return FComponent; }
  // The write accessor of the published Component: refuses a component outside ComponentClass
  // with "Cannot assign a %s because the Component reference is restricted to %s"; on a
  // replacement fires OnRemove(old) before OnAdd(new).
  void SetComponent(TComponent* AValue);
  // The list's class, or TComponent outside a list.
  TClass ComponentClass() const;
  // The item's list; nullptr when it belongs to none.
  TComponentReferences* References() const;

  // From another reference item: SetComponent with its component. Anything else is refused.
  void Assign(TPersistent* ASource) override;
  // The referenced component's Name, or the class name when the item is empty.
  std::string GetDisplayName() const override;

protected:
  ~TComponentReferenceItem() override = default;
  // Unhooks while the item still sees its list.
  void BeforeDestruction() override;

private:
  void Hook();
  void Unhook();

  TComponent* FComponent = nullptr;
};
