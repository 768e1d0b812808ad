#pragma once
// TTransformation: a 3D affine map depending on a parameter lambda (0: the identity, 1: the
// full map), as a document component. Its matrix at lambda 1 is cached; Changed marks the cache
// stale and tells the change handlers once per clean-to-stale transition.
//
// TCompoundTransformation: the product of an ordered list of referenced transformations.
#include <memory>

#include "engine/ComponentReferences.h"
#include "platform/Component.h"
#include "platform/Methods.h"
#include "scene/VectorGeometry.h"

class TTransformation : public TComponent {
  QM_CLASS(TTransformation, TComponent)

  // The class is abstract but registered, so a document may create one: its DoComputeMatrix
  // raises "Abstract method called", and nothing marks it stale.
  explicit TTransformation(TComponent* AOwner) : TComponent(AOwner) {}

  // The matrix at lambda 1, recomputed first when stale; a copy.
  TMatrix GetMatrix();
  // The matrix at ALambda, computed on every call; the cache is left alone.
  TMatrix ComputeMatrix(float ALambda) const {
    TMatrix M;
    DoComputeMatrix(M, ALambda);
    return M;
  }
  // To be called after every change that alters the matrix: marks the cache stale and, on the
  // clean-to-stale transition only, calls the handlers from the newest to the first. Compounds
  // above it go stale in turn, however deep they nest, without a call per level.
  void Changed();
  // Appends a handler (no duplicate check) / removes the newest equal one.
  void AddChangeHandler(const TNotifyEvent& AHandler);
  void RemoveChangeHandler(const TNotifyEvent& AHandler);

  bool MatrixStale() const { return FMatrixStale; }
  int ChangeHandlerCount() const { return FChangeHandlers ? FChangeHandlers->Count() : 0; }
  // The handler list; nullptr before the first AddChangeHandler.
  const TNotifyMethodList* ChangeHandlers() const { return FChangeHandlers.get(); }

protected:
  ~TTransformation() override = default;
  // The kind's own matrix at ALambda.
  virtual void DoComputeMatrix(TMatrix& AMatrix, float ALambda) const;

private:
  // Marks the cache stale; false when it was stale already.
  bool MarkStale();

  TMatrix FMatrix;
  bool FMatrixStale = false;
  // Created by the first AddChangeHandler. It outlives the free notifications, which the
  // platform sends before any destructor runs.
  std::unique_ptr<TNotifyMethodList> FChangeHandlers;
};

// The product of its members: M = A(n) · ... · A(1) over the referencing items in list order,
// so for a point the last member acts first. Empty items are skipped. The compound listens to
// its members and becomes stale when one is added, removed or signals a change.
//
// A compound never contains itself: the list refuses a member that would close a cycle, with
// "Cannot add %s to %s: the transformation would contain itself". Should a cycle exist anyway,
// the evaluation takes a compound met again inside its own evaluation as the identity.
// Evaluation, the cycle check and change notification keep no call per level of nesting, so
// compounds may nest as deep as a document can hold them.
class TCompoundTransformation : public TTransformation {
  QM_CLASS(TCompoundTransformation, TTransformation)

  explicit TCompoundTransformation(TComponent* AOwner);

  TComponentReferences* Transformations() const { return FTransformations.get(); }
  // Takes over AValue's items (nothing when AValue is the owned list).
  void SetTransformations(TComponentReferences* AValue);

  // The list's OnAdd and OnRemove, and the change handler registered on each member.
  void TransformationAdded(TComponentReferences* Sender, TComponent* AComponent);
  void TransformationRemoved(TComponentReferences* Sender, TComponent* AComponent);
  void TransformationChanged(TObject* Sender);

  // Whether ATransformation is this compound or one of its members, directly or through
  // member compounds.
  bool Contains(const TTransformation* ATransformation) const;

protected:
  ~TCompoundTransformation() override;
  void DoComputeMatrix(TMatrix& AMatrix, float ALambda) const override;

private:
  // The list's OnValidate: refuses a member that would make the compound contain itself.
  void ValidateTransformation(TComponentReferences* Sender, TComponent* AComponent);

  TOwnedPtr<TComponentReferences> FTransformations;
  // Set while DoComputeMatrix runs; guards against a cycle.
  mutable bool FEvaluating = false;
};
