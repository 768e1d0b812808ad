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
// Drawing: the traversal calls DoRender(rci, true, true) for every visible object it reaches,
// with rci.ModelViewMatrix() holding the object's local matrix · every ancestor's · the view.
// The base draws nothing itself and draws its visible children; subclasses that draw something
// override DoRender and call RenderChildren for their children.
#include <cstdint>
#include <vector>

#include "platform/FreeNotifier.h"
#include "platform/SingleValue.h"
#include "scene/VectorGeometry.h"

class TGLRenderContextInfo;
class TGLScene;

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
  // The child at Index; "List index (%d) out of bounds" outside 0..Count-1.
  TGLBaseSceneObject* Children(int Index) const;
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
  void SetMatrix(const TMatrix& Value);
  // Row 3 of the local matrix as a point (x, y, z, 1).
  TVector Position() const { return PointMake(FLocalMatrix.M[3][0], FLocalMatrix.M[3][1], FLocalMatrix.M[3][2]); }
  void SetPosition(float x, float y, float z);
  // Adds (tx, ty, tz) to the position.
  void Translate(float tx, float ty, float tz);
  // The local matrix · the parent's absolute matrix · ... (row vectors).
  TMatrix AbsoluteMatrix() const;
  TVector AbsolutePosition() const;

  // An invisible object is skipped by the traversal, with everything below it.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  // The render entry. renderSelf: draw the object's own geometry; renderChildren: its children.
  virtual void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren);
  // Draws every visible child under its own matrix: for each, the model-view matrix becomes the
  // child's local matrix · the current one while the child's DoRender(rci, true, true) runs.
  void RenderChildren(TGLRenderContextInfo& rci);

  // The scene whose object or camera tree holds this object; nullptr when there is none.
  TGLScene* Scene() const;
  // Tells the scene holding this object (if any) that what it shows has changed. A change
  // outside every scene's camera tree also advances SceneContentRevision.
  void NotifyChange();

protected:
  ~TGLBaseSceneObject() override;
  // Frees the children while this object is still wholly alive, leaves the parent, then sends
  // the free notifications.
  void BeforeDestruction() override;

private:
  void DetachChildren(std::vector<TGLBaseSceneObject*>& Out);
  void RemoveChild(TGLBaseSceneObject* AChild);
  void LocalMatrixChanged();

  // The fields the traversal reads for every object come first.
  TMatrix FLocalMatrix = IdentityHmgMatrix;
  std::vector<TGLBaseSceneObject*> FChildren;
  bool FVisible = true;
  bool FIdentityMatrix = true;
  TGLBaseSceneObject* FParent = nullptr;
};
