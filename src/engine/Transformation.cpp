#include "engine/Transformation.h"

#include <vector>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/ScopeGuard.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TTransformation)
QM_IMPLEMENT_COMPONENT(TCompoundTransformation)

void TTransformation::DeclareProperties(TPropertyList&) {}

void TCompoundTransformation::DeclareProperties(TPropertyList& AList) {
  AList.Add("Transformations", &TCompoundTransformation::Transformations, &TCompoundTransformation::SetTransformations);
}

void TTransformation::DoComputeMatrix(TMatrix&, float) const { AbstractError(); }

TMatrix TTransformation::GetMatrix() {
  if (FMatrixStale) {
    // Cleared first: a change signalled while computing leaves the cache stale.
    FMatrixStale = false;
    TMatrix M;
    {
      const TFailureGuard stillStale([this] { FMatrixStale = true; });  // nothing was computed
      DoComputeMatrix(M, 1.0f);
    }
    FMatrix = M;
  }
  return FMatrix;
}

void TTransformation::Changed() {
  if (FMatrixStale) return;
  FMatrixStale = true;
  if (FChangeHandlers) FChangeHandlers->CallAll(this);
}

void TTransformation::AddChangeHandler(const TNotifyEvent& AHandler) {
  if (!FChangeHandlers) FChangeHandlers = std::make_unique<TNotifyMethodList>();
  FChangeHandlers->Add(AHandler);
}

void TTransformation::RemoveChangeHandler(const TNotifyEvent& AHandler) {
  if (FChangeHandlers) FChangeHandlers->Remove(AHandler);
}

// --- TCompoundTransformation ---

TCompoundTransformation::TCompoundTransformation(TComponent* AOwner) : TTransformation(AOwner) {
  FTransformations.reset(new TComponentReferences(this, TTransformation::StaticClass()));
  FTransformations->OnAdd = TComponentReferenceEvent(this, &TCompoundTransformation::TransformationAdded);
  FTransformations->OnRemove = TComponentReferenceEvent(this, &TCompoundTransformation::TransformationRemoved);
  FTransformations->OnValidate = TComponentReferenceEvent(this, &TCompoundTransformation::ValidateTransformation);
  Changed();
}

TCompoundTransformation::~TCompoundTransformation() {
  // The items unhook last to first, each taking the compound's handler off its member.
  FTransformations.reset();
}

void TCompoundTransformation::SetTransformations(TComponentReferences* AValue) {
  if (AValue == FTransformations.get()) return;
  FTransformations->Assign(AValue);
}

void TCompoundTransformation::TransformationAdded(TComponentReferences*, TComponent* AComponent) {
  Changed();
  static_cast<TTransformation*>(AComponent)
      ->AddChangeHandler(TNotifyEvent(this, &TCompoundTransformation::TransformationChanged));
}

void TCompoundTransformation::TransformationRemoved(TComponentReferences*, TComponent* AComponent) {
  static_cast<TTransformation*>(AComponent)
      ->RemoveChangeHandler(TNotifyEvent(this, &TCompoundTransformation::TransformationChanged));
  Changed();
}

void TCompoundTransformation::TransformationChanged(TObject*) { Changed(); }

namespace {
const std::string& NameOrClass(const TComponent* AComponent) {
  return AComponent->Name().empty() ? AComponent->ClassName() : AComponent->Name();
}

bool Reaches(const TTransformation* AFrom, const TTransformation* ATarget,
             std::vector<const TCompoundTransformation*>& AVisited) {
  if (AFrom == ATarget) return true;
  auto* compound = dynamic_cast<const TCompoundTransformation*>(AFrom);
  if (!compound) return false;
  for (const TCompoundTransformation* seen : AVisited)
    if (seen == compound) return false;
  AVisited.push_back(compound);
  const TComponentReferences* list = compound->Transformations();
  for (int i = 0; i < list->Count(); ++i)
    if (auto* member = static_cast<const TTransformation*>(list->GetItem(i)->Component()))
      if (Reaches(member, ATarget, AVisited)) return true;
  return false;
}
}  // namespace

bool TCompoundTransformation::Contains(const TTransformation* ATransformation) const {
  std::vector<const TCompoundTransformation*> visited;
  return ATransformation && Reaches(this, ATransformation, visited);
}

void TCompoundTransformation::ValidateTransformation(TComponentReferences*, TComponent* AComponent) {
  // The list has checked the class already. Taking AComponent closes a cycle when AComponent
  // contains this compound.
  auto* member = static_cast<TTransformation*>(AComponent);
  auto* compound = dynamic_cast<TCompoundTransformation*>(member);
  if (member == this || (compound && compound->Contains(this)))
    throw Exception(Format("Cannot add %s to %s: the transformation would contain itself",
                           {NameOrClass(member), NameOrClass(this)}));
}

void TCompoundTransformation::DoComputeMatrix(TMatrix& AMatrix, float ALambda) const {
  AMatrix = IdentityHmgMatrix;
  if (FEvaluating) return;  // met again inside its own evaluation: a cycle
  const auto evaluating = ScopedFlag(FEvaluating);
  const int count = FTransformations->Count();
  for (int i = 0; i < count; ++i)
    if (TComponent* member = FTransformations->GetItem(i)->Component())
      AMatrix = MatrixMultiply(static_cast<TTransformation*>(member)->ComputeMatrix(ALambda), AMatrix);
}
