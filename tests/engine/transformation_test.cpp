/*
 * Checks the matrix cache of a transformation and of the compound that multiplies its members,
 * using a fixture that supplies a Root owner and a change log whose handlers record their names.
 * Changed marks a transformation stale and runs its handlers newest first, once per move from
 * clean to stale. GetMatrix recomputes only when stale, while ComputeMatrix computes on every call
 * and leaves the flag alone. A compound names its members through reference items and is recorded
 * among each member's holders, once per item. It goes stale when an item gains or loses a member
 * or a member goes stale, and it evaluates to the product in which the last member acts first.
 * Freeing a member empties the items that name it, freeing a compound takes it off its members'
 * holders, and a reference that would make a compound contain itself is refused, whether it is set
 * in code or through the published property.
 */
#include "engine/Transformation.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"
#include "transformation_test_support.h"

namespace {

// A transformation that counts its computations; it can signal a change of another
// transformation or fail while it computes.
class TProbeTransformation : public TTransformation {
  QM_CLASS(TProbeTransformation, TTransformation)
  explicit TProbeTransformation(TComponent* AOwner) : TTransformation(AOwner) {}
  // Mutable because DoComputeMatrix is const; it counts calls that fail or signal as well, since
  // the increment comes first.
  mutable int Computations = 0;
  // The value a successful computation returns; tests replace it without calling Changed to see
  // whether GetMatrix recomputes.
  TMatrix Result = CreateTranslationMatrix(1, 2, 3);
  // When set, its Changed runs in the middle of the computation, before any result is stored.
  TTransformation* SignalWhileComputing = nullptr;
  bool Fail = false;

protected:
  ~TProbeTransformation() override = default;
  // The order matters: count, then signal, then throw. A failing call still counts, and a signal
  // arrives before the result would be cached.
  void DoComputeMatrix(TMatrix& AMatrix, float) const override {
    ++Computations;
    if (SignalWhileComputing) SignalWhileComputing->Changed();
    if (Fail) throw Exception("failed");
    AMatrix = Result;
  }
};
QM_IMPLEMENT_COMPONENT(TProbeTransformation)
void TProbeTransformation::DeclareProperties(TPropertyList&) {}

using Lines = std::vector<std::string>;
// Parameters from 0 to 1, covering both ends and two points between them.
const float Lambdas[] = {0.0f, 0.25f, 0.5f, 1.0f};

// --- The base ---

TEST_F(TransformationFixture, PlainTransformationIsAbstractButCreatable) {
  // Creating through the class info gives a bare base transformation, whose computation throws
  // EAbstractError.
  TComponent* made = TTransformation::StaticClass()->CreateComponent(Root.get());
  auto* t = made->As<TTransformation>();
  // A fresh base transformation starts clean, unlike a fresh compound, which starts stale.
  EXPECT_FALSE(t->MatrixStale());
  try {
    t->ComputeMatrix(0.5f);
    FAIL() << "no exception";
  } catch (const EAbstractError& e) {
    EXPECT_EQ(e.Message(), "Abstract method called");
  }
  // Nothing marks it stale, so GetMatrix computes nothing and gives the all-zero matrix.
  EXPECT_EQ(t->GetMatrix(), TMatrix{});
}

TEST_F(TransformationFixture, GetMatrixComputesOncePerStaleTransition) {
  auto* p = new TProbeTransformation(Root.get());
  p->Changed();
  EXPECT_EQ(p->GetMatrix(), p->Result);
  EXPECT_EQ(p->GetMatrix(), p->Result);
  // The second GetMatrix found the flag already cleared, so it reused the cache.
  EXPECT_EQ(p->Computations, 1);
  EXPECT_FALSE(p->MatrixStale());
  p->Result = CreateTranslationMatrix(4, 5, 6);
  EXPECT_EQ(p->GetMatrix(), CreateTranslationMatrix(1, 2, 3));  // still the cached one
  p->Changed();
  EXPECT_EQ(p->GetMatrix(), CreateTranslationMatrix(4, 5, 6));
  EXPECT_EQ(p->Computations, 2);
  // ComputeMatrix neither reads nor clears the cache.
  p->Changed();
  // This call computes a third time, but neither the cache nor the flag changes.
  p->ComputeMatrix(1);
  EXPECT_TRUE(p->MatrixStale());
}

TEST_F(TransformationFixture, ChangeSignalledWhileComputingLeavesTheCacheStale) {
  auto* p = new TProbeTransformation(Root.get());
  p->Changed();
  // The probe signals its own change while computing. GetMatrix must then keep it stale, because
  // the result it just got may already be out of date.
  p->SignalWhileComputing = p;
  p->GetMatrix();
  EXPECT_TRUE(p->MatrixStale());
}

TEST_F(TransformationFixture, FailedComputationLeavesTheCacheStale) {
  auto* p = new TProbeTransformation(Root.get());
  p->Changed();
  p->Fail = true;
  // A throw from DoComputeMatrix caches nothing, so the next GetMatrix tries again.
  EXPECT_THROW(p->GetMatrix(), Exception);
  EXPECT_TRUE(p->MatrixStale());
  p->Fail = false;
  EXPECT_EQ(p->GetMatrix(), p->Result);
}

TEST_F(TransformationFixture, HandlersRunNewestFirstOncePerTransition) {
  auto* p = new TProbeTransformation(Root.get());
  p->AddChangeHandler(Log.Handler("first"));
  p->AddChangeHandler(Log.Handler("second"));
  p->AddChangeHandler(Log.Handler("third"));
  p->Changed();
  // The second Changed meets an already stale transformation and runs no handler.
  p->Changed();
  EXPECT_EQ(Log.Lines, (Lines{"third", "second", "first"}));
  Log.Lines.clear();
  // Clearing the flag re-arms the handlers for the next transition.
  p->GetMatrix();
  p->Changed();
  EXPECT_EQ(Log.Lines, (Lines{"third", "second", "first"}));
}

TEST_F(TransformationFixture, RemoveTakesTheNewestEqualHandler) {
  auto* p = new TProbeTransformation(Root.get());
  // Removing from a transformation that has no handler list yet does nothing and does not throw.
  p->RemoveChangeHandler(Log.Handler("x"));  // no list yet: nothing
  EXPECT_EQ(p->ChangeHandlerCount(), 0);
  TNotifyEvent a = Log.Handler("a"), b = Log.Handler("b");
  p->AddChangeHandler(a);
  p->AddChangeHandler(b);
  p->AddChangeHandler(a);
  // Of the two equal entries, the newer, third one goes. This leaves a and then b, which run as b,
  // a.
  p->RemoveChangeHandler(a);
  // A handler that was never added is ignored, and the count stays at 2.
  p->RemoveChangeHandler(Log.Handler("stranger"));
  EXPECT_EQ(p->ChangeHandlerCount(), 2);
  p->Changed();
  EXPECT_EQ(Log.Lines, (Lines{"b", "a"}));
}

TEST_F(TransformationFixture, HandlerWalkToleratesAShrinkingList) {
  auto* p = new TProbeTransformation(Root.get());
  TNotifyEvent a = Log.Handler("a"), b = Log.Handler("b");
  // The walk runs newest first, so it reaches the remover first. The remover takes off b and
  // itself; the walk must then skip b and still reach a.
  struct TRemover {
    TTransformation* T;
    TNotifyEvent Victim;
    TChangeLog* Log;
    void Changed(TObject*) {
      Log->Lines.push_back("remover");
      T->RemoveChangeHandler(Victim);
      T->RemoveChangeHandler(TNotifyEvent(this, &TRemover::Changed));
    }
  } remover{p, b, &Log};
  p->AddChangeHandler(a);
  p->AddChangeHandler(b);
  p->AddChangeHandler(TNotifyEvent(&remover, &TRemover::Changed));
  p->Changed();
  EXPECT_EQ(Log.Lines, (Lines{"remover", "a"}));
}

// --- The compound ---

TEST_F(TransformationFixture, EmptyCompoundIsTheIdentity) {
  auto* c = new TCompoundTransformation(Root.get());
  // A new compound is stale from the start, and its first GetMatrix computes the identity.
  EXPECT_TRUE(c->MatrixStale());
  for (float l : Lambdas) EXPECT_EQ(c->ComputeMatrix(l), IdentityHmgMatrix);
  EXPECT_EQ(c->GetMatrix(), IdentityHmgMatrix);
  // Items with no component are skipped, so two empty items still give the identity.
  c->Transformations()->Add();
  c->Transformations()->Add();
  for (float l : Lambdas) EXPECT_EQ(c->ComputeMatrix(l), IdentityHmgMatrix);
}

struct TOrderCase {
  bool TranslationFirst;
  float ExpectedX;
};

TEST_F(TransformationFixture, LastMemberActsFirst) {
  // Translation then scaling: the scaling acts first, so 1 becomes 2 and then 3. Scaling then
  // translation: 1 becomes 2 and then 4.
  for (TOrderCase k : {TOrderCase{true, 3}, TOrderCase{false, 4}}) {
    auto* t = MakeTranslation(Root.get(), 1, 0, 0);
    auto* s = MakeScaling(Root.get(), 2, 2, 2);
    auto* c = new TCompoundTransformation(Root.get());
    c->Transformations()->Add()->SetComponent(k.TranslationFirst ? static_cast<TComponent*>(t) : s);
    c->Transformations()->Add()->SetComponent(k.TranslationFirst ? static_cast<TComponent*>(s) : t);
    EXPECT_EQ(VectorTransform(PointMake(1, 0, 0), c->ComputeMatrix(1)), PointMake(k.ExpectedX, 0, 0));
    EXPECT_EQ(VectorTransform(PointMake(1, 0, 0), c->GetMatrix()), PointMake(k.ExpectedX, 0, 0));
  }
}

// Each elementary kind is the identity at lambda 0, so their product is as well; at 1 it is not.
TEST_F(TransformationFixture, CompoundOfElementaryKindsIsTheIdentityAtLambdaZero) {
  auto* c = new TCompoundTransformation(Root.get());
  TTransformation* members[] = {MakeTranslation(Root.get(), 1, 2, 3), MakeScaling(Root.get(), 2, -3, 4),
                                MakeRotation(Root.get(), VectorMake(1, 2, 3), 70),
                                TPointContraction::CreateWith(Root.get(), PointMake(1, -1, 2), 0.3f)};
  for (TTransformation* m : members) c->Transformations()->Add()->SetComponent(m);
  EXPECT_EQ(c->ComputeMatrix(0), IdentityHmgMatrix);
  EXPECT_NE(c->ComputeMatrix(1), IdentityHmgMatrix);
}

TEST_F(TransformationFixture, SameMemberTwiceEntersTheProductTwice) {
  auto* t = MakeTranslation(Root.get(), 1, 2, 3);
  auto* c = new TCompoundTransformation(Root.get());
  c->Transformations()->Add()->SetComponent(t);
  c->Transformations()->Add()->SetComponent(t);
  // Each copy contributes half the translation at 0.5, so together they give the whole (1, 2, 3).
  EXPECT_EQ(c->ComputeMatrix(0.5f), CreateTranslationMatrix(1, 2, 3));
  // Holders keep one entry per referencing item, so the same compound appears twice.
  EXPECT_EQ(t->Holders().size(), 2u);
  c->Transformations()->GetItem(0)->SetComponent(nullptr);
  EXPECT_EQ(t->Holders().size(), 1u);
  EXPECT_EQ(c->ComputeMatrix(1), CreateTranslationMatrix(1, 2, 3));
}

TEST_F(TransformationFixture, AddingAndRemovingMembersMarksStale) {
  auto* t = MakeTranslation(Root.get(), 1, 0, 0);
  t->GetMatrix();
  auto* c = new TCompoundTransformation(Root.get());
  c->AddChangeHandler(Log.Handler("compound"));
  c->GetMatrix();
  TComponentReferenceItem* item = c->Transformations()->Add();
  // Adding an empty item neither marks the compound stale nor records a holder.
  EXPECT_FALSE(c->MatrixStale());  // an empty item changes nothing
  EXPECT_EQ(t->Holders().size(), 0u);
  item->SetComponent(t);
  EXPECT_TRUE(c->MatrixStale());
  EXPECT_EQ(t->Holders().size(), 1u);
  EXPECT_FALSE(t->MatrixStale());  // the member is not touched
  c->GetMatrix();
  item->SetComponent(nullptr);
  EXPECT_TRUE(c->MatrixStale());
  EXPECT_EQ(t->Holders().size(), 0u);
  // Two transitions give two lines: setting the member, then, after the GetMatrix in between,
  // clearing it.
  EXPECT_EQ(Log.Lines, (Lines{"compound", "compound"}));
}

TEST_F(TransformationFixture, NestedCompoundsGoStaleInTurn) {
  auto* t = MakeTranslation(Root.get(), 1, 0, 0);
  auto* inner = new TCompoundTransformation(Root.get());
  auto* outer = new TCompoundTransformation(Root.get());
  inner->Transformations()->Add()->SetComponent(t);
  outer->Transformations()->Add()->SetComponent(inner);
  inner->AddChangeHandler(Log.Handler("inner"));
  outer->AddChangeHandler(Log.Handler("outer"));
  t->GetMatrix();
  inner->GetMatrix();
  outer->GetMatrix();
  // The member's transition reaches the inner compound, which passes it on to the outer one.
  t->Translation()->SetX(2);
  EXPECT_EQ(Log.Lines, (Lines{"inner", "outer"}));
  EXPECT_TRUE(inner->MatrixStale());
  EXPECT_TRUE(outer->MatrixStale());
  // The outer compound's GetMatrix evaluates through its members without clearing their flags.
  EXPECT_EQ(VectorTransform(PointMake(0, 0, 0), outer->GetMatrix()), PointMake(2, 0, 0));
  // The member is stale still (only its own GetMatrix clears it): a further change is silent.
  Log.Lines.clear();
  t->Translation()->SetX(3);
  EXPECT_TRUE(Log.Lines.empty());
  // The inner compound is stale too: its member's next transition reaches only as far as it.
  t->GetMatrix();
  t->Translation()->SetX(4);
  EXPECT_TRUE(Log.Lines.empty());
  // ComputeMatrix still reads the current values, whatever the flags say.
  EXPECT_EQ(VectorTransform(PointMake(0, 0, 0), outer->ComputeMatrix(1)), PointMake(4, 0, 0));
}

TEST_F(TransformationFixture, SetTransformationsTakesOverTheItems) {
  auto* a = MakeTranslation(Root.get(), 1, 0, 0);
  auto* b = MakeScaling(Root.get(), 2, 2, 2);
  auto* c = new TCompoundTransformation(Root.get());
  auto* d = new TCompoundTransformation(Root.get());
  c->Transformations()->Add()->SetComponent(a);
  d->Transformations()->Add()->SetComponent(b);
  d->Transformations()->Add()->SetComponent(a);
  // Handing a compound its own collection leaves its single item in place.
  c->SetTransformations(c->Transformations());
  EXPECT_EQ(c->Transformations()->Count(), 1);
  // The items are copied over. The old item's hold on a goes and the new items' holds come in,
  // which leaves a held once by c and once by d.
  c->SetTransformations(d->Transformations());
  ASSERT_EQ(c->Transformations()->Count(), 2);
  EXPECT_EQ(c->Transformations()->GetItem(0)->Component(), b);
  EXPECT_EQ(c->ComputeMatrix(1), d->ComputeMatrix(1));
  EXPECT_EQ(a->Holders().size(), 2u);  // c's and d's
  EXPECT_EQ(b->Holders().size(), 2u);
}

TEST_F(TransformationFixture, PublishedTransformationsAfterNameAndTag) {
  const auto& props = TCompoundTransformation::StaticClass()->Properties();
  // Name and Tag come from the base, which publishes only those two, and Transformations follows
  // them.
  ASSERT_EQ(props.size(), 3u);
  EXPECT_EQ(props[0]->Name, "Name");
  EXPECT_EQ(props[1]->Name, "Tag");
  EXPECT_EQ(props[2]->Name, "Transformations");
  EXPECT_TRUE(props[2]->IsCollection());
  auto* c = new TCompoundTransformation(Root.get());
  c->SetName("Compound");
  // The collection is written even while it has no items.
  EXPECT_TRUE(props[2]->ShouldWrite(c));
  EXPECT_EQ(props[2]->GetObject(c), c->Transformations());
  c->Transformations()->Add();
  EXPECT_EQ(c->Transformations()->GetItem(0)->GetNamePath(), "Compound.Transformations[0]");
  EXPECT_EQ(TTransformation::StaticClass()->Properties().size(), 2u);
}

// --- Destruction ---

TEST_F(TransformationFixture, FreeingAMemberEmptiesItsItems) {
  auto* t = MakeTranslation(Root.get(), 1, 0, 0);
  auto* c = new TCompoundTransformation(Root.get());
  c->Transformations()->Add()->SetComponent(t);
  c->Transformations()->Add()->SetComponent(t);
  c->GetMatrix();
  t->Free();
  // Freeing keeps the items but empties both of them, and it marks the holder stale.
  EXPECT_EQ(c->Transformations()->Count(), 2);
  EXPECT_EQ(c->Transformations()->GetItem(0)->Component(), nullptr);
  EXPECT_EQ(c->Transformations()->GetItem(1)->Component(), nullptr);
  EXPECT_TRUE(c->MatrixStale());
  // With only empty items left, the compound evaluates to the identity.
  EXPECT_EQ(c->GetMatrix(), IdentityHmgMatrix);
}

TEST_F(TransformationFixture, FreeingACompoundTakesItOffItsMembersHolders) {
  auto* t = MakeTranslation(Root.get(), 1, 0, 0);
  auto* inner = new TCompoundTransformation(Root.get());
  auto* outer = new TCompoundTransformation(Root.get());
  inner->Transformations()->Add()->SetComponent(t);
  outer->Transformations()->Add()->SetComponent(inner);
  inner->Free();
  EXPECT_EQ(t->Holders().size(), 0u);
  EXPECT_EQ(outer->Transformations()->GetItem(0)->Component(), nullptr);
  t->Translation()->SetX(5);  // tells nobody
}

// Hears of each transformation's free while it is still whole (it registers last, so it is told
// first) and notes what the transformation still holds: the compounds that hold it and its members.
class TFreeWatcher : public TComponent {
  QM_CLASS(TFreeWatcher, TComponent)
  explicit TFreeWatcher(TComponent* AOwner) : TComponent(AOwner) {}
  // Registers the watcher, so that freeing the component calls its Notification with opRemove.
  void Watch(TComponent* AComponent) { AComponent->FreeNotification(this); }
  std::vector<std::string> Freed;

  // Runs the inherited handling first. It then records the name, the number of holders and, for a
  // compound, each member's name, with "-" for an empty item.
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    Inherited::Notification(AComponent, AOperation);
    auto* t = dynamic_cast<TTransformation*>(AComponent);
    // Only removals of transformations are noted.
    if (AOperation != opRemove || !t) return;
    std::string line = t->Name() + ": " + std::to_string(t->Holders().size()) + " holders";
    if (auto* compound = dynamic_cast<TCompoundTransformation*>(t)) {
      line += ", members";
      for (int i = 0; i < compound->Transformations()->Count(); ++i) {
        const TComponent* member = compound->Transformations()->GetItem(i)->Component();
        line += " " + (member ? member->Name() : std::string("-"));
      }
    }
    Freed.push_back(line);
  }

protected:
  ~TFreeWatcher() override = default;
};
QM_IMPLEMENT_COMPONENT(TFreeWatcher)
void TFreeWatcher::DeclareProperties(TPropertyList&) {}

TEST_F(TransformationFixture, FreeingTheRootFreesEverythingInEitherOrder) {
  // Members created before and after the compounds that list them.
  auto* early = MakeTranslation(Root.get(), 1, 0, 0);
  auto* inner = new TCompoundTransformation(Root.get());
  auto* outer = new TCompoundTransformation(Root.get());
  auto* late = MakeScaling(Root.get(), 2, 2, 2);
  early->SetName("early");
  inner->SetName("inner");
  outer->SetName("outer");
  late->SetName("late");
  inner->Transformations()->Add()->SetComponent(early);
  inner->Transformations()->Add()->SetComponent(late);
  outer->Transformations()->Add()->SetComponent(inner);
  outer->Transformations()->Add()->SetComponent(late);
  outer->GetMatrix();
  // Owned apart from Root, with no owner, so that it outlives everything Root frees.
  TOwnedPtr<TFreeWatcher> watcher(new TFreeWatcher(nullptr));
  for (TComponent* c : std::initializer_list<TComponent*>{early, inner, outer, late}) watcher->Watch(c);

  // late goes first while inner and outer still hold it. outer follows with late's item already
  // emptied, and it leaves inner's holders. inner then has no holders and one empty item, and
  // early is left with none.
  Root.reset();
  // The last created goes first and leaves an empty item in each compound; a compound going
  // takes itself off its members' holders, so none is left on what is freed after it.
  EXPECT_EQ(watcher->Freed, (Lines{"late: 2 holders", "outer: 0 holders, members inner -",
                                   "inner: 0 holders, members early -", "early: 0 holders"}));
}

// --- Cycles ---

struct TCycleCase {
  const char* Title;
  // Chooses whether Set goes straight to SetComponent or through the published Component property
  // found by name.
  bool ThroughRtti;
};

class CompoundCycleTest : public TransformationFixture, public ::testing::WithParamInterface<TCycleCase> {
protected:
  // Both roads must refuse a cycle and leave the item as it was.
  void Set(TComponentReferenceItem* AItem, TComponent* AValue) {
    if (GetParam().ThroughRtti)
      TComponentReferenceItem::StaticClass()->FindProperty("Component")->SetObject(AItem, AValue);
    else AItem->SetComponent(AValue);
  }
};

TEST_P(CompoundCycleTest, CompoundRefusesItself) {
  auto* t = MakeTranslation(Root.get(), 1, 0, 0);
  auto* c = new TCompoundTransformation(Root.get());
  c->SetName("Loop");
  TComponentReferenceItem* item = c->Transformations()->Add();
  Set(item, t);
  c->GetMatrix();
  try {
    // The refused change keeps t in the item, changes no holder and leaves the cached matrix
    // clean.
    Set(item, c);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot add Loop to Loop: the transformation would contain itself");
  }
  EXPECT_EQ(item->Component(), t);
  EXPECT_EQ(t->Holders().size(), 1u);
  EXPECT_EQ(c->Holders().size(), 0u);
  EXPECT_FALSE(c->MatrixStale());
}

TEST_P(CompoundCycleTest, CycleThroughAnotherCompoundIsRefused) {
  auto* a = new TCompoundTransformation(Root.get());
  auto* b = new TCompoundTransformation(Root.get());
  auto* m = new TCompoundTransformation(Root.get());
  a->SetName("A");
  b->SetName("B");
  Set(a->Transformations()->Add(), m);
  Set(m->Transformations()->Add(), b);
  try {
    // A holds M, and M holds B, so B taking A would close A, M, B, A. The message names the
    // compound being added first and the receiver second.
    Set(b->Transformations()->Add(), a);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot add A to B: the transformation would contain itself");
  }
  EXPECT_EQ(b->Transformations()->GetItem(0)->Component(), nullptr);
  EXPECT_EQ(a->Holders().size(), 0u);
  // Sharing without a cycle is fine: a diamond, and one member twice.
  auto* d = new TCompoundTransformation(Root.get());
  Set(d->Transformations()->Add(), a);
  Set(d->Transformations()->Add(), b);
  Set(d->Transformations()->Add(), b);
  // d holds a once and b twice. Every compound below is empty, so the product is the identity.
  EXPECT_EQ(d->ComputeMatrix(1), IdentityHmgMatrix);
}

// Each instance is named after its case's Title.
INSTANTIATE_TEST_SUITE_P(Roads, CompoundCycleTest,
                         ::testing::Values(TCycleCase{"InCode", false}, TCycleCase{"ThroughTheProperty", true}),
                         [](const auto& Info) { return std::string(Info.param.Title); });

TEST_F(TransformationFixture, EvaluationOfACycleThatSlippedInEnds) {
  // Without the refusal a cycle can form; the evaluation then takes the compound met again as
  // the identity.
  auto* t = MakeTranslation(Root.get(), 1, 0, 0);
  auto* a = new TCompoundTransformation(Root.get());
  auto* b = new TCompoundTransformation(Root.get());
  // With the validation handlers cleared, the following SetComponent calls accept the cycle.
  a->Transformations()->OnValidate = {};
  b->Transformations()->OnValidate = {};
  a->Transformations()->Add()->SetComponent(t);
  a->Transformations()->Add()->SetComponent(b);
  b->Transformations()->Add()->SetComponent(a);
  b->Transformations()->Add()->SetComponent(t);
  // a = t · b(identity for the inner a, then t) = t · t
  EXPECT_EQ(a->ComputeMatrix(1), CreateTranslationMatrix(2, 0, 0));
  EXPECT_EQ(a->GetMatrix(), CreateTranslationMatrix(2, 0, 0));
  EXPECT_TRUE(a->Contains(b));
  EXPECT_TRUE(b->Contains(a));
  // Notification does not loop either.
  b->GetMatrix();
  t->GetMatrix();
  // The change reaches b and then a, but it stops at a compound that is already stale, so it does
  // not loop.
  t->Translation()->SetX(3);
  EXPECT_TRUE(a->MatrixStale());
  EXPECT_TRUE(b->MatrixStale());
  // An evaluation that fails inside the cycle leaves no compound marked as being evaluated.
  auto* bad = new TTransformation(Root.get());
  b->Transformations()->Add()->SetComponent(bad);
  EXPECT_THROW(a->ComputeMatrix(1), EAbstractError);
  bad->Free();
  // Freeing bad empties its item. With t now at 3, a is t · t, which is 6. A compound left marked
  // by the failed evaluation would count as the identity and give less.
  EXPECT_EQ(a->ComputeMatrix(1), CreateTranslationMatrix(6, 0, 0));
}

TEST_F(TransformationFixture, SelfReferenceThatSlippedInIsFreedCleanly) {
  auto* c = new TCompoundTransformation(Root.get());
  c->Transformations()->OnValidate = {};
  // The compound becomes its own member and its own holder.
  c->Transformations()->Add()->SetComponent(c);
  EXPECT_EQ(c->ComputeMatrix(0.5f), IdentityHmgMatrix);
  // Freeing must cope with a compound that appears both among its members and among its holders.
  c->Free();
}

}  // namespace
