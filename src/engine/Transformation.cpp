#include "engine/Transformation.h"

#include <deque>
#include <unordered_set>
#include <utility>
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

bool TTransformation::MarkStale() {
  if (FMatrixStale) return false;
  FMatrixStale = true;
  return true;
}

void TTransformation::TellHandlers() {
  if (FChangeHandlers) FChangeHandlers->CallAll(this);
}

void TTransformation::Changed() {
  if (!MarkStale()) return;
  TellHandlers();
  // The holders are told as each one's own Changed would tell its holders, newest first and
  // depth first, on a stack of walks instead of a call per level. A walk goes on at the next
  // lower position that still exists when a handler shrinks the list under it.
  struct TWalk {
    const TTransformation* Held;
    size_t Next;  // above the next holder to tell
  };
  std::vector<TWalk> walks{{this, FHolders.size()}};
  while (!walks.empty()) {
    TWalk& walk = walks.back();
    const size_t count = walk.Held->FHolders.size();
    if (walk.Next > count) walk.Next = count;
    if (walk.Next == 0) {
      walks.pop_back();
      continue;
    }
    TCompoundTransformation* holder = walk.Held->FHolders[--walk.Next];
    if (!holder->MarkStale()) continue;
    holder->TellHandlers();
    walks.push_back({holder, holder->FHolders.size()});
  }
}

void TTransformation::RemoveHolder(const TCompoundTransformation* AHolder) {
  for (size_t i = FHolders.size(); i-- > 0;)
    if (FHolders[i] == AHolder) {
      FHolders.erase(FHolders.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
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
  static_cast<TTransformation*>(AComponent)->AddHolder(this);
}

void TCompoundTransformation::TransformationRemoved(TComponentReferences*, TComponent* AComponent) {
  static_cast<TTransformation*>(AComponent)->RemoveHolder(this);
  Changed();
}

namespace {
const std::string& NameOrClass(const TComponent* AComponent) {
  return AComponent->Name().empty() ? AComponent->ClassName() : AComponent->Name();
}

// The members of a compound, one per referencing item.
template <class TVisit>
void ForEachMember(const TCompoundTransformation* ACompound, TVisit AVisit) {
  const TComponentReferences* list = ACompound->Transformations();
  for (int i = 0; i < list->Count(); ++i)
    if (TComponent* member = list->GetItem(i)->Component()) AVisit(static_cast<const TTransformation*>(member));
}

// Whether ATarget is AFrom or lies below it. The search runs from both ends at once, down the
// members from AFrom and up the holders from ATarget, one step each in turn, and ends as soon as
// either side has nothing left to visit: a link added at either end of a long chain is checked
// in a few steps.
bool Reaches(const TTransformation* AFrom, const TTransformation* ATarget) {
  if (AFrom == ATarget) return true;
  std::unordered_set<const TTransformation*> below{AFrom};
  std::unordered_set<const TTransformation*> above{ATarget};
  std::deque<const TCompoundTransformation*> down;
  std::deque<const TTransformation*> up{ATarget};
  if (auto* compound = dynamic_cast<const TCompoundTransformation*>(AFrom)) down.push_back(compound);
  bool met = false;
  while (!met && !down.empty() && !up.empty()) {
    const TCompoundTransformation* next = down.front();
    down.pop_front();
    ForEachMember(next, [&](const TTransformation* AMember) {
      if (met || !below.insert(AMember).second) return;
      if (above.count(AMember)) met = true;
      else if (auto* compound = dynamic_cast<const TCompoundTransformation*>(AMember)) down.push_back(compound);
    });
    if (met) break;
    const TTransformation* held = up.front();
    up.pop_front();
    for (const TCompoundTransformation* holder : held->Holders()) {
      if (!above.insert(holder).second) continue;
      if (below.count(holder)) {
        met = true;
        break;
      }
      up.push_back(holder);
    }
  }
  return met;
}
}  // namespace

bool TCompoundTransformation::Contains(const TTransformation* ATransformation) const {
  return ATransformation && Reaches(this, ATransformation);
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

namespace {
// Numbers the evaluations of compounds, so that each knows which matrices it computed itself.
uint64_t NextEvaluation() {
  static uint64_t last = 0;
  return ++last;
}
}  // namespace

void TCompoundTransformation::DoComputeMatrix(TMatrix& AMatrix, float ALambda) const {
  AMatrix = IdentityHmgMatrix;
  if (FEvaluating) return;  // met again inside its own evaluation: a cycle
  // Members that are compounds are evaluated on a stack of partial products rather than by a
  // call per level, in the same order and with the same products: each member's matrix A
  // makes M := A · M, a member compound's A once its own members are done. A compound done
  // once in this evaluation gives the same A wherever it occurs again, so it is remembered and
  // used as it is. Only a compound whose product met a cycle depends on the way it was reached;
  // it, and every compound it lies in, is not remembered.
  struct TLevel {
    const TCompoundTransformation* Compound;
    int Next;  // the next item to evaluate
    TMatrix Product;
    bool MetCycle;
  };
  const uint64_t evaluation = NextEvaluation();
  std::vector<TLevel> levels;
  const TScopeGuard done([&levels] {
    for (const TLevel& level : levels) level.Compound->FEvaluating = false;
  });
  auto enter = [&levels](const TCompoundTransformation* ACompound) {
    ACompound->FEvaluating = true;
    levels.push_back({ACompound, 0, IdentityHmgMatrix, false});
  };
  enter(this);
  for (;;) {
    TLevel& level = levels.back();
    const TComponentReferences* list = level.Compound->FTransformations.get();
    if (level.Next < list->Count()) {
      TComponent* item = list->GetItem(level.Next++)->Component();
      if (!item) continue;
      auto* member = static_cast<const TTransformation*>(item);
      // Only a plain compound is taken apart here; any other kind computes its own matrix.
      if (member->ClassType() != TCompoundTransformation::StaticClass()) {
        level.Product = MatrixMultiply(member->ComputeMatrix(ALambda), level.Product);
      } else if (auto* compound = static_cast<const TCompoundTransformation*>(member);
                 compound->FEvaluation == evaluation) {
        level.Product = MatrixMultiply(compound->FEvaluated, level.Product);
      } else if (compound->FEvaluating) {
        level.Product = MatrixMultiply(IdentityHmgMatrix, level.Product);  // a cycle, as above
        level.MetCycle = true;
      } else {
        enter(compound);
      }
      continue;
    }
    const TLevel finished = level;
    finished.Compound->FEvaluating = false;
    if (!finished.MetCycle) {
      finished.Compound->FEvaluation = evaluation;
      finished.Compound->FEvaluated = finished.Product;
    }
    levels.pop_back();
    if (levels.empty()) {
      AMatrix = finished.Product;
      return;
    }
    TLevel& outer = levels.back();
    outer.Product = MatrixMultiply(finished.Product, outer.Product);
    outer.MetCycle = outer.MetCycle || finished.MetCycle;
  }
}
