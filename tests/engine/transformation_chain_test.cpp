// Compounds nested as deep as a document can hold them: a chain of compounds, each holding only
// the next, as long as the reader's bound on object blocks allows. Evaluation, change
// notification, the refusal of cycles and freeing must all cope with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ElementaryTransformations.h"
#include "engine/Transformation.h"
#include "platform/Exceptions.h"
#include "platform/StreamingParser.h"
#include "platform/TypeInfo.h"
#include "transformation_test_support.h"

namespace {

// A compound whose own matrix is the identity: each level of a chain of them can be made clean
// by its GetMatrix at once, which a plain compound of the chain could only do by evaluating
// everything below it. It hears of its members like any compound.
class TFlatCompound : public TCompoundTransformation {
  QM_CLASS(TFlatCompound, TCompoundTransformation)
  explicit TFlatCompound(TComponent* AOwner) : TCompoundTransformation(AOwner) {}

protected:
  ~TFlatCompound() override = default;
  void DoComputeMatrix(TMatrix& AMatrix, float) const override { AMatrix = IdentityHmgMatrix; }
};
QM_IMPLEMENT_COMPONENT(TFlatCompound)
void TFlatCompound::DeclareProperties(TPropertyList&) {}

// As many transformations as a document may hold object blocks.
int ChainLength() { return static_cast<int>(TextLimits().Objects); }

class CompoundChainTest : public TransformationFixture {
protected:
  // Compounds C0 ... C(n-2), then the point contraction Last; each compound holds the next
  // transformation. ATopDown links C0 first (the order of a document's references), otherwise
  // the deepest link comes first.
  template <class TCompound = TCompoundTransformation>
  void Build(bool ATopDown = true) {
    const int n = ChainLength();
    for (int i = 0; i + 1 < n; ++i) Chain.push_back(new TCompound(Root.get()));
    Last = TPointContraction::CreateWith(Root.get(), VectorMake(0, 1, 0, 1), 0.5f);
    for (auto* c : Chain) c->Transformations()->Add();
    auto link = [this](size_t AIndex) {
      TTransformation* next = AIndex + 1 < Chain.size() ? static_cast<TTransformation*>(Chain[AIndex + 1]) : Last;
      Chain[AIndex]->Transformations()->GetItem(0)->SetComponent(next);
    };
    if (ATopDown)
      for (size_t i = 0; i < Chain.size(); ++i) link(i);
    else
      for (size_t i = Chain.size(); i-- > 0;) link(i);
  }

  std::vector<TCompoundTransformation*> Chain;
  TPointContraction* Last = nullptr;
};

TEST_F(CompoundChainTest, ChainEvaluatesToItsLastMap) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "linked from the top" : "linked from the bottom");
    Build(topDown);
    // Every level multiplies by the identity, which changes no bit.
    for (float lambda : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(Chain[0]->ComputeMatrix(lambda), Last->ComputeMatrix(lambda));
    EXPECT_EQ(Chain[0]->GetMatrix(), Last->GetMatrix());
    EXPECT_FALSE(Chain[0]->MatrixStale());
    Chain.clear();
    Root.reset(new TDataModule(nullptr));
  }
}

TEST_F(CompoundChainTest, MembersKeepTheirOrderAtBothEndsOfTheChain) {
  Build();
  // The top holds a translation after the chain, the bottom a translation and a scaling: the
  // last member acts first at every level.
  auto* bottom = Chain.back();
  bottom->Transformations()->GetItem(0)->SetComponent(nullptr);
  bottom->Transformations()->GetItem(0)->SetComponent(MakeTranslation(Root.get(), 1, 0, 0));
  auto* scaling = MakeScaling(Root.get(), 2, 2, 2);
  bottom->Transformations()->Add()->SetComponent(scaling);
  Chain[0]->Transformations()->Add()->SetComponent(MakeTranslation(Root.get(), 1, 0, 0));
  // (1, 0, 0): the top's translation to 2, the bottom's scaling to 4, its translation to 5.
  EXPECT_EQ(VectorTransform(VectorMake(1, 0, 0, 1), Chain[0]->ComputeMatrix(1)), VectorMake(5, 0, 0, 1));
  EXPECT_EQ(VectorTransform(VectorMake(1, 0, 0, 1), Chain[0]->ComputeMatrix(0.5f)), VectorMake(2.75f, 0, 0, 1));
}

TEST_F(CompoundChainTest, ClosingTheChainIntoACycleIsRefused) {
  Build();
  TComponentReferenceItem* item = Chain.back()->Transformations()->Add();
  EXPECT_THROW(item->SetComponent(Chain[0]), Exception);
  EXPECT_EQ(item->Component(), nullptr);
  EXPECT_TRUE(Chain[0]->Holders().empty());
  EXPECT_TRUE(Chain[0]->Contains(Last));
  EXPECT_FALSE(Chain[1]->Contains(Chain[0]));
  // Sharing the deepest compound is no cycle.
  auto* other = new TCompoundTransformation(Root.get());
  other->Transformations()->Add()->SetComponent(Chain.back());
  other->Transformations()->Add()->SetComponent(Chain[0]);
  EXPECT_EQ(other->ComputeMatrix(1), MatrixMultiply(Last->GetMatrix(), Last->GetMatrix()));
}

TEST_F(CompoundChainTest, ChangeOfTheLastMapReachesTheTopOnce) {
  Build<TFlatCompound>();
  for (auto* c : Chain) c->GetMatrix();
  Last->GetMatrix();
  Chain[0]->AddChangeHandler(Log.Handler("top, first"));
  Chain[0]->AddChangeHandler(Log.Handler("top, second"));
  Chain[Chain.size() / 2]->AddChangeHandler(Log.Handler("middle"));
  Last->SetFactor(0.25f);
  // Depth first, newest handler first at every level: the middle's own handler comes before the
  // compound above it.
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"middle", "top, second", "top, first"}));
  for (auto* c : {Chain[0], Chain[Chain.size() / 2], Chain.back()}) EXPECT_TRUE(c->MatrixStale());
  // Already stale: a second change tells nobody.
  Last->SetFactor(0.125f);
  EXPECT_EQ(Log.Lines.size(), 3u);
}

TEST_F(CompoundChainTest, FreeingAMapInTheMiddleCutsTheChain) {
  Build<TFlatCompound>();
  for (auto* c : Chain) c->GetMatrix();
  Chain[0]->AddChangeHandler(Log.Handler("top"));
  const size_t middle = Chain.size() / 2;
  Chain[middle]->Free();
  EXPECT_EQ(Chain[middle - 1]->Transformations()->GetItem(0)->Component(), nullptr);
  EXPECT_TRUE(Chain[middle + 1]->Holders().empty());
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"top"}));
  EXPECT_TRUE(Chain[0]->MatrixStale());
}

TEST_F(CompoundChainTest, EvaluationStopsWhereAMapInTheMiddleWasFreed) {
  Build();
  TTransformation* below = Chain[Chain.size() / 2 + 1];
  Chain[Chain.size() / 2]->Free();
  EXPECT_EQ(Chain[0]->ComputeMatrix(1), IdentityHmgMatrix);
  EXPECT_EQ(below->ComputeMatrix(1), Last->GetMatrix());
}

TEST_F(CompoundChainTest, FreeingAWholeCleanChainFromEitherEnd) {
  // The root frees the last created first: the last map goes first, and the whole clean chain
  // goes stale at once, the top telling its handler once.
  Build<TFlatCompound>();
  for (auto* c : Chain) c->GetMatrix();
  Chain[0]->AddChangeHandler(Log.Handler("top"));
  Root.reset(new TDataModule(nullptr));
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"top"}));
  Chain.clear();
  // The top first: the map below it is no longer held, and nothing above it is left to tell.
  Build<TFlatCompound>();
  for (auto* c : Chain) c->GetMatrix();
  Chain[0]->Free();
  EXPECT_TRUE(Chain[1]->Holders().empty());
  EXPECT_FALSE(Chain[1]->MatrixStale());
  Chain[1]->Transformations()->GetItem(0)->SetComponent(nullptr);
  EXPECT_TRUE(Chain[1]->MatrixStale());
  EXPECT_TRUE(Chain[2]->Holders().empty());
}

}  // namespace
