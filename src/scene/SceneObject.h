#pragma once
// TGLBaseSceneObject: a node of the scene graph.
//
// A scene object owns its children: AddChild takes ownership, freeing an object frees its
// children (the last child first), and a child freed on its own leaves its parent. Children and
// parents are independent of component ownership: scene objects are usually made without an
// owner and belong to the parent they are added to.
//
// Placement: every object has a local matrix in the row-vector convention (p' = p · M, the
// translation in row 3). The matrix is applied exactly as it is set, mirrored and sheared ones
// included; it is taken as affine (column 3 as (0, 0, 0, 1)). Its position is row 3.
//
// Drawing: the traversal draws every visible object it reaches as its DoRender(rci, true, true)
// would, with rci.ModelViewMatrix() holding the object's local matrix · every ancestor's · the
// view. The base draws nothing itself and draws its visible children; subclasses that draw
// something override DoRender and call RenderChildren for their children. The traversal draws
// the scene pack's own kinds of object (WalkKind) without calling their DoRender; every other
// class is drawn through its DoRender.
#include <cstdint>
#include <vector>

#include "platform/FreeNotifier.h"
#include "platform/SingleValue.h"
#include "scene/AffineMath.h"
#include "scene/VectorGeometry.h"

class TGLRenderContextInfo;
class TGLScene;

// How the traversal draws an object: as one of the scene pack's kinds, whose DoRender it does
// itself, or through the object's own DoRender (wkVirtual).
enum class TWalkKind : uint8_t {
  wkUnknown,    // not asked yet
  wkVirtual,    // through DoRender
  wkContainer,  // draws nothing itself, then its visible children (the base's DoRender)
  wkProxy,      // as TGLProxyObject::DoRender
  wkCone,       // as TGLCone::DoRender
  wkCube,       // as TGLCube::DoRender
  wkLines,      // as TGLLines::DoRender
};

// A count that goes up with every change reported by a scene object that is not in a scene's
// camera tree, in a scene or not (a buffer shown through proxies is in none). Whoever keeps
// what a traversal collected compares it to tell whether the objects may draw differently now;
// moving a camera leaves it as it is.
uint64_t SceneContentRevision();

// A scene object is its own notifier: its references to other objects (a proxy's master, a
// camera's target) are TComponentReference fields bound to the object itself.
class TGLBaseSceneObject : public TCustomFreeNotifier {
  QM_CLASS(TGLBaseSceneObject, TCustomFreeNotifier)

  explicit TGLBaseSceneObject(TComponent* AOwner);

  // The tree.
  TGLBaseSceneObject* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FChildren.size()); }
  // The child at AIndex; "List index (%d) out of bounds" outside 0..Count-1.
  TGLBaseSceneObject* Children(int AIndex) const;
  // Appends AChild as the last child and takes ownership of it; a child that had a parent
  // (this one included) leaves it first. Raises EInvalidOperation for nil, for this object or
  // one of its ancestors (a cycle), and for a scene's root object.
  void AddChild(TGLBaseSceneObject* AChild);
  // Makes a new object of AClass (a scene object class) with this object's owner and appends it.
  TGLBaseSceneObject* AddNewChild(TClass AClass);
  template <class T>
  T* AddNewChild() {
    T* child = new T(Owner());
    AddChild(child);
    return child;
  }
  // Frees every child (the last first), with everything below them.
  void DeleteChildren();

  // Placement.
  const TMatrix& Matrix() const { return FLocalMatrix; }
  // Whether the local matrix is the identity (the traversal then skips its product).
  bool HasIdentityMatrix() const { return FIdentityMatrix; }
  void SetMatrix(const TMatrix& AValue);
  // Row 3 of the local matrix as a point (x, y, z, 1).
  TVector Position() const { return PointMake(FLocalMatrix.M[3][0], FLocalMatrix.M[3][1], FLocalMatrix.M[3][2]); }
  void SetPosition(float AX, float AY, float AZ);
  // Adds (AX, AY, AZ) to the position.
  void Translate(float AX, float AY, float AZ);
  // The local matrix · the parent's absolute matrix · ... (row vectors).
  TMatrix AbsoluteMatrix() const;
  TVector AbsolutePosition() const;

  // An invisible object is skipped by the traversal, with everything below it.
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);

  // The render entry. renderSelf: draw the object's own geometry; renderChildren: its children.
  virtual void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren);
  // Draws every visible child under its own matrix: for each, the model-view matrix becomes the
  // child's local matrix · the current one while the child's DoRender(rci, true, true) runs.
  void RenderChildren(TGLRenderContextInfo& rci);
  // How the traversal draws this object. The base gives the kind of the scene pack's own classes
  // by their exact class, and wkVirtual for every other class. A class outside the scene pack
  // whose DoRender draws exactly as one of the kinds may say so for its exact class (and must
  // call WalkKindChanged when that stops being true); a class derived from it is then drawn
  // through its DoRender again unless it says so too.
  virtual TWalkKind WalkKind() const;

  // The scene whose object or camera tree holds this object; nullptr when there is none.
  TGLScene* Scene() const;
  // Tells the scene holding this object (if any) that what it shows has changed. A change
  // outside every scene's camera tree also advances SceneContentRevision.
  void NotifyChange();

protected:
  ~TGLBaseSceneObject() override;
  // Makes the traversal ask WalkKind again before it next draws this object.
  void WalkKindChanged() { FWalkKind = TWalkKind::wkUnknown; }
  // Frees the children while this object is still wholly alive, leaves the parent, then sends
  // the free notifications.
  void BeforeDestruction() override;

private:
  friend class TWalkProgram;
  void DetachChildren(std::vector<TGLBaseSceneObject*>& AOut);
  void RemoveChild(TGLBaseSceneObject* AChild);
  void LocalMatrixChanged();

  // The fields the traversal reads for every object come first. FFactors is the local matrix
  // prepared for the traversal's products, kept with it.
  TAffineFactors FFactors = AffineFactors(IdentityHmgMatrix);
  std::vector<TGLBaseSceneObject*> FChildren;
  bool FVisible = true;
  bool FIdentityMatrix = true;
  // The traversal's memory of WalkKind (which does not change for an object, unless the class
  // says so through WalkKindChanged).
  TWalkKind FWalkKind = TWalkKind::wkUnknown;
  // A walk program's memory of this object as a master, by renderChildren: the compile that
  // met it last and the node it made of it.
  uint64_t FWalkStamps[2] = {0, 0};
  uint32_t FWalkNodes[2] = {0, 0};
  TMatrix FLocalMatrix = IdentityHmgMatrix;
  TGLBaseSceneObject* FParent = nullptr;
};
