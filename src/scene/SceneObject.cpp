/*
 * Implements the scene graph node: tree edits that keep parent and child links consistent, a local
 * matrix with a cached identity flag and prepared factors, the recursive draw through DoRender and
 * RenderChildren, and change reporting. Every edit of the tree, the matrix or the visibility ends
 * in NotifyChange, which climbs to the top of the tree, advances the content revision unless that
 * top is a scene's camera root, and forwards the change to the scene. Freeing detaches the
 * children before freeing them, so no child tries to leave a parent that is being taken apart.
 */
#include "scene/SceneObject.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"
#include "scene/AffineMath.h"
#include "scene/Proxy.h"
#include "scene/RenderContext.h"
#include "scene/Scene.h"
#include "scene/Shapes.h"

QM_IMPLEMENT_COMPONENT(TGLBaseSceneObject)

void TGLBaseSceneObject::DeclareProperties(TPropertyList& AList) {
  AList.Add("Visible", &TGLBaseSceneObject::Visible, &TGLBaseSceneObject::SetVisible).Default(1);
}

TGLBaseSceneObject::TGLBaseSceneObject(TComponent* AOwner) : TCustomFreeNotifier(AOwner) {}

TGLBaseSceneObject::~TGLBaseSceneObject() = default;

void TGLBaseSceneObject::BeforeDestruction() {
  // The children are detached before any is freed, so each child's own BeforeDestruction finds
  // FParent null and does not edit this object's list while it is being walked; the reverse walk
  // frees the last child first.
  std::vector<TGLBaseSceneObject*> children;
  DetachChildren(children);
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->Free();
  if (FParent) FParent->RemoveChild(this);
  Inherited::BeforeDestruction();
}

TGLBaseSceneObject* TGLBaseSceneObject::Children(int AIndex) const {
  // The index is checked against Count before the vector is read.
  if (AIndex < 0 || AIndex >= Count()) ListIndexError(AIndex);
  return FChildren[static_cast<size_t>(AIndex)];
}

void TGLBaseSceneObject::AddChild(TGLBaseSceneObject* AChild) {
  if (!AChild) throw EInvalidOperation("Cannot add a nil scene object as a child");
  // Walks from this object up to the top; adding A below its own grandchild C meets A on the way
  // C, B, A and throws.
  for (const TGLBaseSceneObject* p = this; p; p = p->FParent)
    if (p == AChild) throw EInvalidOperation("A scene object cannot become a child of itself or of its descendants");
  if (dynamic_cast<TGLSceneRootObject*>(AChild))
    throw EInvalidOperation("The root object of a scene cannot become a child");
  // Re-adding a child to the same parent removes it and appends it again, so it moves to the end
  // and the change is reported twice.
  if (AChild->FParent) AChild->FParent->RemoveChild(AChild);
  FChildren.push_back(AChild);
  AChild->FParent = this;
  NotifyChange();
}

TGLBaseSceneObject* TGLBaseSceneObject::AddNewChild(TClass AClass) {
  // The class is checked before anything is created; the new object gets this object's component
  // owner, while the tree ownership comes from AddChild.
  if (!AClass || !AClass->InheritsFrom(TGLBaseSceneObject::StaticClass())) InvalidCastError();
  auto* child = static_cast<TGLBaseSceneObject*>(AClass->CreateComponent(Owner()));
  AddChild(child);
  return child;
}

void TGLBaseSceneObject::DetachChildren(std::vector<TGLBaseSceneObject*>& AOut) {
  // The callers here pass an empty vector, so the swap leaves FChildren empty.
  AOut.swap(FChildren);
  for (TGLBaseSceneObject* c : AOut) c->FParent = nullptr;
}

void TGLBaseSceneObject::DeleteChildren() {
  // An object without children reports no change.
  if (FChildren.empty()) return;
  std::vector<TGLBaseSceneObject*> children;
  DetachChildren(children);
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->Free();
  NotifyChange();
}

void TGLBaseSceneObject::RemoveChild(TGLBaseSceneObject* AChild) {
  auto it = std::find(FChildren.begin(), FChildren.end(), AChild);
  // An object that is not a child is ignored and nothing is reported.
  if (it == FChildren.end()) return;
  FChildren.erase(it);
  AChild->FParent = nullptr;
  NotifyChange();
}

void TGLBaseSceneObject::LocalMatrixChanged() {
  // Every placement setter ends here, so the identity flag, the factors and the matrix never
  // disagree.
  FIdentityMatrix = FLocalMatrix == IdentityHmgMatrix;
  FFactors = AffineFactors(FLocalMatrix);
  NotifyChange();
}

void TGLBaseSceneObject::SetMatrix(const TMatrix& AValue) {
  FLocalMatrix = AValue;
  LocalMatrixChanged();
}

void TGLBaseSceneObject::SetPosition(float AX, float AY, float AZ) {
  // Only row 3 changes: SetPosition(1, 2, 3) sets M[3][0..2] to 1, 2, 3 and keeps rotation and
  // scale.
  FLocalMatrix.M[3][0] = AX;
  FLocalMatrix.M[3][1] = AY;
  FLocalMatrix.M[3][2] = AZ;
  LocalMatrixChanged();
}

void TGLBaseSceneObject::Translate(float AX, float AY, float AZ) {
  // Position (1, 2, 3) translated by (0, 0, 1) becomes (1, 2, 4).
  SetPosition(FLocalMatrix.M[3][0] + AX, FLocalMatrix.M[3][1] + AY, FLocalMatrix.M[3][2] + AZ);
}

TMatrix TGLBaseSceneObject::AbsoluteMatrix() const {
  TMatrix m = FLocalMatrix;
  // Row vectors multiply left to right, child first: a child translated by (1, 0, 0) under a
  // parent translated by (0, 2, 0) ends at (1, 2, 0).
  for (const TGLBaseSceneObject* p = FParent; p; p = p->FParent) m = MatrixMultiply(m, p->FLocalMatrix);
  return m;
}

TVector TGLBaseSceneObject::AbsolutePosition() const {
  const TMatrix m = AbsoluteMatrix();
  return PointMake(m.M[3][0], m.M[3][1], m.M[3][2]);
}

void TGLBaseSceneObject::SetVisible(bool AValue) {
  // Setting the same value reports no change.
  if (FVisible == AValue) return;
  FVisible = AValue;
  NotifyChange();
}

void TGLBaseSceneObject::DoRender(TGLRenderContextInfo& rci, bool, bool renderChildren) {
  // renderSelf is ignored because the base has no geometry.
  if (renderChildren && !FChildren.empty()) RenderChildren(rci);
}

void TGLBaseSceneObject::RenderChildren(TGLRenderContextInfo& rci) {
  const TMatrix& parentModelView = rci.ModelViewMatrix();
  for (TGLBaseSceneObject* child : FChildren) {
    // An invisible child's DoRender is never called, so nothing below it is drawn either.
    if (!child->FVisible) continue;
    // An identity child is drawn under the parent's model-view unchanged, skipping the product and
    // the scope.
    if (child->FIdentityMatrix) {
      child->DoRender(rci, true, true);
      continue;
    }
    TMatrix modelView;
    AffineMultiply(child->FLocalMatrix, parentModelView, modelView);
    TGLModelViewScope scope(rci, modelView);
    child->DoRender(rci, true, true);
  }
}

TWalkKind TGLBaseSceneObject::WalkKind() const {
  // Classes are compared exactly, so a class derived from TGLCube falls through to wkVirtual and
  // is drawn through its DoRender.
  const TClass c = ClassType();
  // The classes that keep the base's DoRender.
  for (TClass container :
       {TGLBaseSceneObject::StaticClass(), TGLImmaterialSceneObject::StaticClass(), TGLCustomSceneObject::StaticClass(),
        TGLDummyCube::StaticClass(), TGLSceneRootObject::StaticClass()})
    if (c == container) return TWalkKind::wkContainer;
  if (c == TGLProxyObject::StaticClass()) return TWalkKind::wkProxy;
  if (c == TGLCone::StaticClass()) return TWalkKind::wkCone;
  if (c == TGLCube::StaticClass()) return TWalkKind::wkCube;
  if (c == TGLLines::StaticClass()) return TWalkKind::wkLines;
  return TWalkKind::wkVirtual;
}

TGLScene* TGLBaseSceneObject::Scene() const {
  // A detached subtree has no root at its top, and a root whose scene has let it go has FScene
  // null; both give nullptr.
  const TGLBaseSceneObject* top = this;
  while (top->FParent) top = top->FParent;
  auto* root = dynamic_cast<const TGLSceneRootObject*>(top);
  return root ? root->OwningScene() : nullptr;
}

namespace {
// A plain counter, not atomic, since only the GUI thread changes it.
uint64_t GContentRevision = 0;  // one thread: the GUI thread
}  // namespace

uint64_t SceneContentRevision() { return GContentRevision; }

void TGLBaseSceneObject::NotifyChange() {
  const TGLBaseSceneObject* top = this;
  while (top->FParent) top = top->FParent;
  auto* root = dynamic_cast<const TGLSceneRootObject*>(top);
  TGLScene* scene = root ? root->OwningScene() : nullptr;
  // Only the camera tree is left out: moving a camera reaches the scene without advancing the
  // revision, while an object in no scene still advances it.
  if (!scene || top != scene->Cameras()) ++GContentRevision;
  if (scene) scene->NotifyChange();
}
