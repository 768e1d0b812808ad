#pragma once
// TGLLimitProxyObject: the proxy through which a scene buffer is shown, inside other buffers
// and in the scene. It draws like its base, unless each of its three axes measures less than
// MinimalRenderSize in eye space: then it draws nothing, neither its master's content nor its
// own children.
#include "scene/Proxy.h"

class TGLLimitProxyObject : public TGLProxyObject {
  QM_CLASS(TGLLimitProxyObject, TGLProxyObject)

  // MinimalRenderSize 0: the proxy always draws.
  explicit TGLLimitProxyObject(TComponent* AOwner);

  float MinimalRenderSize() const { return FMinimalRenderSize; }
  void SetMinimalRenderSize(float AValue);

  // Measures rows 0..2 of the current model-view matrix (the eye-space images of the proxy's
  // unit axes) and draws at the first that is not shorter than MinimalRenderSize (a NaN length
  // draws as well).
  void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) override;
  // A limit proxy that measures nothing (MinimalRenderSize 0 or less, or NaN) draws as the
  // proxy it is: the traversal draws it so without calling DoRender.
  TWalkKind WalkKind() const override;

protected:
  ~TGLLimitProxyObject() override = default;

private:
  float FMinimalRenderSize = 0.0f;
};
