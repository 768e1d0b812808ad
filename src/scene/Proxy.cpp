/*
 * Implements the proxy's master reference and options, and its drawing. DoRender calls the
 * master's DoRender directly, under a combined matrix when needed, and FRendering guards against
 * re-entry.
 */
#include "scene/Proxy.h"

#include "platform/ScopeGuard.h"
#include "platform/TypeInfo.h"
#include "scene/AffineMath.h"
#include "scene/RenderContext.h"

QM_IMPLEMENT_COMPONENT(TGLProxyObject)

void TGLProxyObject::DeclareProperties(TPropertyList& AList) {
  AList.Add("MasterObject", &TGLProxyObject::MasterObject, &TGLProxyObject::SetMasterObject);
}

TGLProxyObject::TGLProxyObject(TComponent* AOwner) : TGLBaseSceneObject(AOwner) {}

void TGLProxyObject::SetMasterObject(TGLBaseSceneObject* AValue) {
  if (AValue == FMasterObject) return;
  FMasterObject.Set(AValue);
  NotifyChange();
}

void TGLProxyObject::SetProxyOptions(TGLProxyObjectOptions AValue) {
  if (AValue == FProxyOptions) return;
  FProxyOptions = AValue;
  NotifyChange();
}

void TGLProxyObject::ReferenceFreed(TComponent* AComponent) {
  if (FMasterObject.Forget(AComponent)) NotifyChange();
  Inherited::ReferenceFreed(AComponent);
}

void TGLProxyObject::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  // Returning before ScopedFlag is made means a nested call cannot clear the outer call's flag.
  if (FRendering) return;
  // The flag is cleared however the drawing ends.
  const auto drawing = ScopedFlag(FRendering);
  if (renderSelf && FMasterObject) {
    const bool masterChildren = FProxyOptions.Contains(pooObjects);
    // An identity master matrix would leave the model-view matrix unchanged, so the multiply and
    // the scope are skipped.
    if (FProxyOptions.Contains(pooTransformation) && !FMasterObject->HasIdentityMatrix()) {
      TMatrix modelView;
      // In row-vector order, the master's local matrix applies first and the proxy's current
      // matrix second.
      AffineMultiply(FMasterObject->Matrix(), rci.ModelViewMatrix(), modelView);
      TGLModelViewScope scope(rci, modelView);
      FMasterObject->DoRender(rci, true, masterChildren);
    } else {
      FMasterObject->DoRender(rci, true, masterChildren);
    }
  }
  if (renderChildren && Count() > 0) RenderChildren(rci);
}
