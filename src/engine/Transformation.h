#pragma once
// TTransformation: a 3D affine map depending on a parameter lambda (0: the identity, 1: the
// full map), as a document component. Its matrix at lambda 1 is cached; Changed marks the cache
// stale and tells the change handlers, and the compounds that hold it, once per clean-to-stale
// transition.
//
// TCompoundTransformation: the product of an ordered list of referenced transformations.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ComponentReferences.h"
#include "platform/Component.h"
#include "platform/Methods.h"
#include "scene/VectorGeometry.h"

class TCompoundTransformation;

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
  // clean-to-stale transition only, calls the handlers from the newest to the first, then makes
  // the holders stale from the newest to the first, each as its own Changed would: depth first,
  // a holder that is stale already going no further. However deep compounds nest, this takes no
  // call per level.
  void Changed();
  // Appends a handler (no duplicate check) / removes the newest equal one.
  void AddChangeHandler(const TNotifyEvent& AHandler);
  void RemoveChangeHandler(const TNotifyEvent& AHandler);

  bool MatrixStale() const { return FMatrixStale; }
  int ChangeHandlerCount() const { return FChangeHandlers ? FChangeHandlers->Count() : 0; }
  // The compounds that hold this transformation, one entry per item that references it, in the
  // order the items took it. Kept by the compounds themselves.
  const std::vector<TCompoundTransformation*>& Holders() const { return FHolders; }

protected:
  ~TTransformation() override = default;
  // The kind's own matrix at ALambda.
  virtual void DoComputeMatrix(TMatrix& AMatrix, float ALambda) const;

private:
  friend class TCompoundTransformation;

  // Marks the cache stale; false when it was stale already.
  bool MarkStale();
  // Stale now: tells the handlers, from the newest to the first.
  void TellHandlers();
  // An item of AHolder took this transformation / gave it up (the newest equal entry goes).
  void AddHolder(TCompoundTransformation* AHolder) { FHolders.push_back(AHolder); }
  void RemoveHolder(const TCompoundTransformation* AHolder);

  TMatrix FMatrix;
  bool FMatrixStale = false;
  // Created by the first AddChangeHandler. It outlives the free notifications, which the
  // platform sends before any destructor runs.
  std::unique_ptr<TNotifyMethodList> FChangeHandlers;
  // Like the handlers, the holders outlive the free notifications, in which the items of the
  // holders give this transformation up.
  std::vector<TCompoundTransformation*> FHolders;
};

// The product of its members: M = A(n) · ... · A(1) over the referencing items in list order,
// so for a point the last member acts first. Empty items are skipped. The compound is one of its
// members' holders and becomes stale when one is added, removed or signals a change.
//
// A compound never contains itself: the list refuses a member that would close a cycle, with
// "Cannot add %s to %s: the transformation would contain itself". Should a cycle exist anyway,
// the evaluation takes a compound met again inside its own evaluation as the identity.
// Evaluation, the cycle check and change notification keep no call per level of nesting, so
// compounds may nest as deep as a document can hold them; and each visits a compound once
// however many paths lead to it, so compounds that share members (a diamond: each holding the
// one below twice) cost as much as a chain of as many maps. One evaluation computes each
// compound met in it once and uses that matrix wherever the compound occurs again: the same
// products as computing it anew each time, bit for bit.
class TCompoundTransformation : public TTransformation {
  QM_CLASS(TCompoundTransformation, TTransformation)

  explicit TCompoundTransformation(TComponent* AOwner);

  TComponentReferences* Transformations() const { return FTransformations.get(); }
  // Takes over AValue's items (nothing when AValue is the owned list).
  void SetTransformations(TComponentReferences* AValue);

  // The list's OnAdd and OnRemove: the compound becomes stale, and a holder of the member that
  // arrives / no longer one (for that item) of the member that leaves.
  void TransformationAdded(TComponentReferences* Sender, TComponent* AComponent);
  void TransformationRemoved(TComponentReferences* Sender, TComponent* AComponent);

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
  // The matrix this compound took in the evaluation numbered FEvaluation (0: none yet), for the
  // other places that evaluation meets it.
  mutable uint64_t FEvaluation = 0;
  mutable TMatrix FEvaluated;
};
