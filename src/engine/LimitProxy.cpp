/*
 * Draws a proxy only while it stays large enough in eye space: WalkKind lets the traversal draw a
 * non-measuring proxy directly, otherwise DoRender measures the model-view axes and defers to the
 * base.
 */
#include "engine/LimitProxy.h"

#include <cmath>

#include "platform/TypeInfo.h"
#include "scene/RenderContext.h"

QM_IMPLEMENT_COMPONENT(TGLLimitProxyObject)

void TGLLimitProxyObject::DeclareProperties(TPropertyList& AList) {
  AList.Add("MinimalRenderSize", &TGLLimitProxyObject::FMinimalRenderSize, &TGLLimitProxyObject::SetMinimalRenderSize);
}

TGLLimitProxyObject::TGLLimitProxyObject(TComponent* AOwner) : TGLProxyObject(AOwner) {}

void TGLLimitProxyObject::SetMinimalRenderSize(float AValue) {
  FMinimalRenderSize = AValue;
  WalkKindChanged();
}

TWalkKind TGLLimitProxyObject::WalkKind() const {
  const bool measures = FMinimalRenderSize > 0.0f;
  // Only an instance of exactly this class may skip DoRender; subclasses are always walked as
  // virtual.
  return ClassType() == StaticClass() && !measures ? TWalkKind::wkProxy : TWalkKind::wkVirtual;
}

void TGLLimitProxyObject::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  // A size of 0 or less (or NaN) cannot exceed any length: skip the measuring.
  if (!(FMinimalRenderSize > 0.0f)) {
    Inherited::DoRender(rci, renderSelf, renderChildren);
    return;
  }
  const TMatrix& modelView = rci.ModelViewMatrix();
  for (int i = 0; i < 3; ++i) {
    const float* axis = modelView.M[i];
    const auto length = static_cast<float>(
        std::sqrt(double(axis[0]) * axis[0] + double(axis[1]) * axis[1] + double(axis[2]) * axis[2]));
    // Example: MinimalRenderSize 2 under a model-view scaling by 0.5 gives length 0.5 on every
    // row, so nothing draws.
    if (!(FMinimalRenderSize > length)) {
      Inherited::DoRender(rci, renderSelf, renderChildren);
      return;
    }
  }
}
