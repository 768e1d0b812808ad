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

void TTransformation::Changed() {
  if (!MarkStale() || !FChangeHandlers) return;
  // The handlers are called as CallAll would call them, newest first. A compound's handler
  // would only run the compound's own Changed: it is followed here on a stack of handler walks
  // instead, in the same order, so that a chain of compounds of any depth costs no call per
  // level.
  struct TWalk {
    TTransformation* Sender;
    std::vector<unsigned long long> Keys;  // the entries present when the walk began
    size_t Next;                           // above the next key to call
  };
  std::vector<TWalk> walks;
  auto begin = [&walks](TTransformation* ASender) {
    std::vector<unsigned long long> keys = ASender->FChangeHandlers->Snapshot();
    const size_t count = keys.size();
    walks.push_back({ASender, std::move(keys), count});
  };
  begin(this);
  while (!walks.empty()) {
    TWalk& walk = walks.back();
    if (walk.Next == 0) {
      walks.pop_back();
      continue;
    }
    const TNotifyEvent* entry = walk.Sender->FChangeHandlers->Find(walk.Keys[--walk.Next]);
    if (!entry) continue;  // removed by an earlier handler
    const TNotifyEvent handler = *entry;
    if (TTransformation* outer = handler.TargetOf(&TCompoundTransformation::TransformationChanged)) {
      if (outer->MarkStale() && outer->FChangeHandlers) begin(outer);
    } else {
      handler(walk.Sender);
    }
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

// The members of a compound, one per referencing item.
template <class TVisit>
void ForEachMember(const TCompoundTransformation* ACompound, TVisit AVisit) {
  const TComponentReferences* list = ACompound->Transformations();
  for (int i = 0; i < list->Count(); ++i)
    if (TComponent* member = list->GetItem(i)->Component()) AVisit(static_cast<const TTransformation*>(member));
}

// The compounds that hold ATransformation, known by the change handler each of them registers
// on its members, one per referencing item.
template <class TVisit>
void ForEachHolder(const TTransformation* ATransformation, TVisit AVisit) {
  const TNotifyMethodList* handlers = ATransformation->ChangeHandlers();
  if (!handlers) return;
  for (int i = 0; i < handlers->Count(); ++i)
    if (const TCompoundTransformation* holder =
            handlers->Item(i).TargetOf(&TCompoundTransformation::TransformationChanged))
      AVisit(holder);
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
    ForEachHolder(held, [&](const TCompoundTransformation* AHolder) {
      if (met || !above.insert(AHolder).second) return;
      if (below.count(AHolder)) met = true;
      else up.push_back(AHolder);
    });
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

void TCompoundTransformation::DoComputeMatrix(TMatrix& AMatrix, float ALambda) const {
  AMatrix = IdentityHmgMatrix;
  if (FEvaluating) return;  // met again inside its own evaluation: a cycle
  // Members that are compounds are evaluated on a stack of partial products rather than by a
  // call per level, in the same order and with the same products: each member's matrix A
  // makes M := A · M, a member compound's A once its own members are done.
  struct TLevel {
    const TCompoundTransformation* Compound;
    int Next;  // the next item to evaluate
    TMatrix Product;
  };
  std::vector<TLevel> levels;
  const TScopeGuard done([&levels] {
    for (const TLevel& level : levels) level.Compound->FEvaluating = false;
  });
  auto enter = [&levels](const TCompoundTransformation* ACompound) {
    ACompound->FEvaluating = true;
    levels.push_back({ACompound, 0, IdentityHmgMatrix});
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
      } else if (auto* compound = static_cast<const TCompoundTransformation*>(member); compound->FEvaluating) {
        level.Product = MatrixMultiply(IdentityHmgMatrix, level.Product);  // a cycle, as above
      } else {
        enter(compound);
      }
      continue;
    }
    const TMatrix product = level.Product;
    level.Compound->FEvaluating = false;
    levels.pop_back();
    if (levels.empty()) {
      AMatrix = product;
      return;
    }
    levels.back().Product = MatrixMultiply(product, levels.back().Product);
  }
}
