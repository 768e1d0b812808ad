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

#include "scene/Proxy.h"
#include "scene/RenderContext.h"

// Records the model-view matrix of every DoRender call it gets, then draws as a proxy does.
class TProbeProxy : public TGLProxyObject {
  QM_CLASS(TProbeProxy, TGLProxyObject)

  explicit TProbeProxy(TComponent* AOwner) : TGLProxyObject(AOwner) {}

  std::vector<TMatrix> Seen;

  void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) override {
    Seen.push_back(rci.ModelViewMatrix());
    Inherited::DoRender(rci, renderSelf, renderChildren);
  }

protected:
  ~TProbeProxy() override = default;
};

// Matrices for placing objects in tests.
TMatrix TranslationMatrix(float AX, float AY, float AZ);
TMatrix ScaleMatrix(float AX, float AY, float AZ);
// A rotation by ADegrees about the axis (0 = x, 1 = y, 2 = z).
TMatrix RotationMatrix(int AAxis, double ADegrees);
// The point (AX, AY, AZ) · AMatrix.
TVector TransformPoint(float AX, float AY, float AZ, const TMatrix& AMatrix);
// The matrix of a collected instance as a 4 x 4 affine matrix.
TMatrix InstanceMatrix(const float (&AMatrix)[4][3]);
