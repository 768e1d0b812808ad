#pragma once
// TComponent: an owned, named, streamable object with free notification.
//
// Ownership: a component created with an owner is appended to the owner's components (creation
// order) and freed by it, the last created first. Free notification: A->FreeNotification(B)
// registers B to hear Notification(A, opRemove) when A is freed (and A to hear of B: one
// registration per pair, either way). The notifications are sent from BeforeDestruction, while
// the dying component is still wholly alive; an owner that is not itself being destroyed then
// passes Notification(dying, opRemove) to itself and all its components.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ComponentNameIndex.h"
#include "platform/Persistent.h"

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
};

class TComponent : public TPersistent {
  QM_CLASS(TComponent, TPersistent)

  explicit TComponent(TComponent* AOwner);

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  // The name setter: refuses a name that is not an identifier (the empty name included), or is
  // a keyword of the document text ("end", "object", "inherited", "inline", "nil"), with
  // "\"%s\" is not a valid component name", and a name another component of the same owner has
  // (letter case ignored) with "Duplicate name: A component named \"%s\" already exists". A
  // refused name changes nothing. A component is created without a name; setting the name it
  // already has (also the empty one) does nothing.
  void SetName(const std::string& ANewName);
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // The owned component at AIndex; "List index (%d) out of bounds" outside the range.
  TComponent* Components(int AIndex) const;
  const std::vector<TComponent*>& ComponentList() const { return FComponents; }
  // Position in the owner's components, -1 without owner.
  int ComponentIndex() const;
  // The owned component of that name (letter case ignored), nullptr when none.
  TComponent* FindComponent(std::string_view AName) const;

  // Makes this component AComponent's owner (checking its name here first); it leaves its old
  // owner. RemoveComponent takes one of this component's own components out (others are left).
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();

  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  // Told when AComponent is inserted into (opInsert, the owner only) or removed from this
  // component (opRemove), and when a component this one registered with is freed. On opRemove
  // the base ends the registration and passes the notification on to the owned components.
  virtual void Notification(TComponent* AComponent, TOperation AOperation);

  unsigned ComponentState() const { return FComponentState; }
  bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }
  void SetComponentStateFlag(TComponentStateFlag AFlag, bool AOn);

  // The design position (stored as "left" and "top").
  int32_t DesignLeft() const { return FDesignLeft; }
  int32_t DesignTop() const { return FDesignTop; }
  void SetDesignLeft(int32_t AValue) { FDesignLeft = AValue; }
  void SetDesignTop(int32_t AValue) { FDesignTop = AValue; }

  TPersistent* GetOwner() const override { return FOwner; }
  std::string GetNamePath() const override { return FName; }
  void DefineProperties(TFiler& AFiler) override;

  // Whether a name can be given to a component at all (identifier and not a keyword).
  static bool IsValidComponentName(std::string_view AName);

protected:
  ~TComponent() override;
  void BeforeDestruction() override;
  // Checks a new name of an owned component against the names of the others.
  virtual void ValidateRename(TComponent* AComponent, const std::string& ACurName, const std::string& ANewName);

private:
  void IndexName(TComponent* AComponent);
  void UnindexName(TComponent* AComponent);
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void SendFreeNotifications();

  TComponent* FOwner = nullptr;
  std::string FName;
  int32_t FTag = 0;
  int32_t FDesignLeft = 0;
  int32_t FDesignTop = 0;
  unsigned FComponentState = 0;
  std::vector<TComponent*> FComponents;
  // Counts every change of FComponents.
  unsigned long long FComponentsVersion = 0;
  // The owned components with a name: FindComponent, and so the name checks of every insertion
  // and rename, take constant time.
  TComponentNameIndex FNameIndex;
  std::vector<TComponent*> FFreeNotifies;
};
