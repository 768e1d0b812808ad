#pragma once
// TPersistent: an object that can be assigned from another, streamed and named by a path.
#include <string>

#include "platform/Object.h"

class TFiler;

class TPersistent : public TObject {
  QM_CLASS(TPersistent, TObject)

  // Copies ASource into this object. The base asks ASource to AssignTo this object, which raises
  // EConvertError "Cannot assign a %s to a %s" unless a class knows better.
  virtual void Assign(TPersistent* ASource);
  // The object that owns this one for name paths (a collection's owner, an item's collection).
  virtual TPersistent* GetOwner() const { return nullptr; }
  // The name path: the class name, after the owner's path and a point when the owner has one.
  virtual std::string GetNamePath() const;
  // Names the values stored besides the published properties.
  virtual void DefineProperties(TFiler& AFiler);

protected:
  ~TPersistent() override = default;
  virtual void AssignTo(TPersistent* ADest) const;
  [[noreturn]] void AssignError(const TPersistent* ASource) const;
};
