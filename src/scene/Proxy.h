#pragma once
// TGLProxyObject: draws the content of another scene object, its master, under its own matrix,
// without copying it. Many proxies may show one master; proxies of proxies nest.
#include "scene/EnumSet.h"
#include "scene/SceneObject.h"

enum TGLProxyObjectOption : uint8_t {
  pooEffects,         // the master's effects (the scene pack has none to draw)
  pooObjects,         // the master's children are drawn
  pooTransformation,  // the master's own local matrix is applied
};
using TGLProxyObjectOptions = TEnumSet<TGLProxyObjectOption>;

class TGLProxyObject : public TGLBaseSceneObject {
  QM_CLASS(TGLProxyObject, TGLBaseSceneObject)

  explicit TGLProxyObject(TComponent* AOwner);

  // The object whose content the proxy draws; nullptr: it draws nothing of a master. Writing it
  // registers for the new master's free notification and ends the registration with the
  // previous one; a freed master leaves the proxy with nullptr.
  TGLBaseSceneObject* MasterObject() const { return FMasterObject.Get(); }
  void SetMasterObject(TGLBaseSceneObject* AValue);

  // All three options by default.
  TGLProxyObjectOptions ProxyOptions() const { return FProxyOptions; }
  void SetProxyOptions(TGLProxyObjectOptions AValue);

  // Draws the master (with renderSelf): its own geometry, with pooObjects its children, with
  // pooTransformation under its local matrix · the current model-view matrix; then (with
  // renderChildren) the proxy's own children. A proxy reached again while it is drawing (a
  // master that shows the proxy itself) draws nothing the second time. The master's Visible is
  // not looked at: a hidden master is still shown through its proxies.
  void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) override;

protected:
  ~TGLProxyObject() override = default;
  void ReferenceFreed(TComponent* AComponent) override;

private:
  friend class TWalkProgram;
  TComponentReference<TGLBaseSceneObject> FMasterObject{this};
  TGLProxyObjectOptions FProxyOptions{pooEffects, pooObjects, pooTransformation};
  bool FRendering = false;
};
