#pragma once
// Helpers shared by the scene tests: an object that records when it is freed, and owned
// pointers for objects the tests make.
#include <string>
#include <vector>

#include "platform/TypeInfo.h"
#include "scene/SceneObjects.h"

// Records its name in Log() when it is freed.
class TLoggedObject : public TGLDummyCube {
  QM_CLASS(TLoggedObject, TGLDummyCube)

  explicit TLoggedObject(TComponent* AOwner) : TGLDummyCube(AOwner) {}
  TLoggedObject(const std::string& AName, TComponent* AOwner = nullptr) : TGLDummyCube(AOwner) { SetName(AName); }

  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }

protected:
  ~TLoggedObject() override = default;
  void BeforeDestruction() override {
    Log().push_back(Name());
    Inherited::BeforeDestruction();
  }
};
