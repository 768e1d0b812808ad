#include "scene/Proxy.h"

#include "platform/TypeInfo.h"
#include "scene/AffineMath.h"
#include "scene/RenderContext.h"

QM_IMPLEMENT_COMPONENT(TGLProxyObject)

void TGLProxyObject::DeclareProperties(TPropertyList& P) {
  P.Add("MasterObject", &TGLProxyObject::MasterObject, &TGLProxyObject::SetMasterObject);
}

TGLProxyObject::TGLProxyObject(TComponent* AOwner) : TGLBaseSceneObject(AOwner) {}

void TGLProxyObject::SetMasterObject(TGLBaseSceneObject* Value) {
  if (Value == FMasterObject) return;
  FMasterObject.Set(Value);
  NotifyChange();
}

void TGLProxyObject::SetProxyOptions(TGLProxyObjectOptions Value) {
  if (Value == FProxyOptions) return;
  FProxyOptions = Value;
  NotifyChange();
}

void TGLProxyObject::ReferenceFreed(TComponent* AComponent) {
  if (FMasterObject.Forget(AComponent)) NotifyChange();
  Inherited::ReferenceFreed(AComponent);
}

namespace {
// Clears the proxy's drawing flag however the drawing ends.
struct TRenderingFlag {
  explicit TRenderingFlag(bool& AFlag) : Flag(AFlag) { Flag = true; }
  ~TRenderingFlag() { Flag = false; }
  bool& Flag;
};
}  // namespace

void TGLProxyObject::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  if (FRendering) return;
  TRenderingFlag drawing(FRendering);
  if (renderSelf && FMasterObject) {
    const bool masterChildren = FProxyOptions.Contains(pooObjects);
    if (FProxyOptions.Contains(pooTransformation) && !FMasterObject->HasIdentityMatrix()) {
      TMatrix modelView;
      AffineMultiply(FMasterObject->Matrix(), rci.ModelViewMatrix(), modelView);
      TGLModelViewScope scope(rci, modelView);
      FMasterObject->DoRender(rci, true, masterChildren);
    } else {
      FMasterObject->DoRender(rci, true, masterChildren);
    }
  }
  if (renderChildren && Count() > 0) RenderChildren(rci);
}
