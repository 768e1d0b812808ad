// Compounds that share their members: a diamond of compounds D1 ... Dn over a map D0, each
// holding the one below it twice, reaches D0 by 2^n paths. Evaluation, change notification, the
// refusal of cycles and freeing must each visit a compound once, and the evaluation must give
// the products that evaluating every path would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ElementaryTransformations.h"
#include "engine/Transformation.h"
#include "platform/Exceptions.h"
#include "transformation_test_support.h"

namespace {

// The same bits in every element (TMatrix's == takes -0 for 0).
::testing::AssertionResult SameBits(const TMatrix& AActual, const TMatrix& AExpected) {
  if (std::memcmp(&AActual, &AExpected, sizeof(TMatrix)) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the matrices differ in their bits";
}

// The product as the compound's definition gives it, by a call per member and per path: for each
// referencing item in list order, M := A · M.
TMatrix EvaluateEveryPath(const TTransformation* ATransformation, float ALambda) {
  auto* compound = dynamic_cast<const TCompoundTransformation*>(ATransformation);
  if (!compound) return ATransformation->ComputeMatrix(ALambda);
  TMatrix m = IdentityHmgMatrix;
  for (int i = 0; i < compound->Transformations()->Count(); ++i)
    if (auto* member = static_cast<const TTransformation*>(compound->Transformations()->GetItem(i)->Component()))
      m = MatrixMultiply(EvaluateEveryPath(member, ALambda), m);
  return m;
}

class CompoundDiamondTest : public TransformationFixture {
protected:
  // D0, a rotation, and D1 ... D(ADepth), each holding the one below it ACopies times; with
  // AExtra, each compound also holds a translation of its own after them.
  void Build(int ADepth, int ACopies = 2, bool AExtra = false) {
    Maps.push_back(MakeRotation(Root.get(), VectorMake(1, 2, 3), 7));
    for (int k = 1; k <= ADepth; ++k) {
      auto* d = new TCompoundTransformation(Root.get());
      for (int i = 0; i < ACopies; ++i) d->Transformations()->Add()->SetComponent(Maps.back());
      if (AExtra) d->Transformations()->Add()->SetComponent(MakeTranslation(Root.get(), 0.01f * float(k), 0, 0));
      Maps.push_back(d);
    }
  }
  TCompoundTransformation* D(size_t AIndex) const { return static_cast<TCompoundTransformation*>(Maps[AIndex]); }

  std::vector<TTransformation*> Maps;  // D0 ... Dn
};

TEST_F(CompoundDiamondTest, GivesTheProductOfEveryPath) {
  // Small enough to follow every path: three copies per level and a map of each level's own.
  Build(9, 3, true);
  for (float lambda : {0.0f, 0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(lambda);
    for (size_t k : {size_t{1}, size_t{5}, size_t{9}})
      EXPECT_TRUE(SameBits(Maps[k]->ComputeMatrix(lambda), EvaluateEveryPath(Maps[k], lambda))) << "D" << k;
  }
  EXPECT_TRUE(SameBits(Maps[9]->GetMatrix(), EvaluateEveryPath(Maps[9], 1)));
}

TEST_F(CompoundDiamondTest, SixtyDeepEvaluatesAtOnceAsItsLevelsMultiply) {
  Build(60);
  for (float lambda : {0.5f, 1.0f}) {
    SCOPED_TRACE(lambda);
    // Level k is D(k-1) · (D(k-1) · I), the product its two items make.
    TMatrix expected = Maps[0]->ComputeMatrix(lambda);
    for (int k = 1; k <= 60; ++k) expected = MatrixMultiply(expected, MatrixMultiply(expected, IdentityHmgMatrix));
    EXPECT_TRUE(SameBits(Maps[60]->ComputeMatrix(lambda), expected));
  }
  // A later evaluation takes nothing of an earlier one: another lambda, then a changed D0.
  EXPECT_EQ(Maps[60]->ComputeMatrix(0), IdentityHmgMatrix);
  static_cast<TRotation*>(Maps[0])->SetAngle(0);
  EXPECT_EQ(Maps[60]->ComputeMatrix(1), IdentityHmgMatrix);
}

TEST_F(CompoundDiamondTest, AChangeOfTheBottomTellsEachCompoundOnce) {
  Build(60);
  for (TTransformation* m : Maps) m->GetMatrix();
  Maps[60]->AddChangeHandler(Log.Handler("top"));
  Maps[30]->AddChangeHandler(Log.Handler("middle"));
  static_cast<TRotation*>(Maps[0])->SetAngle(8);
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"middle", "top"}));
  for (TTransformation* m : Maps) EXPECT_TRUE(m->MatrixStale());
  EXPECT_EQ(Maps[0]->Holders(), (std::vector<TCompoundTransformation*>{D(1), D(1)}));
}

TEST_F(CompoundDiamondTest, CyclesAreRefusedAcrossTheWholeDiamond) {
  Build(60);
  for (auto [from, to] : {std::pair{size_t{1}, size_t{60}}, std::pair{size_t{30}, size_t{31}}}) {
    SCOPED_TRACE("D" + std::to_string(from) + " taking D" + std::to_string(to));
    TComponentReferenceItem* item = D(from)->Transformations()->Add();
    EXPECT_THROW(item->SetComponent(Maps[to]), Exception);
    EXPECT_EQ(item->Component(), nullptr);
  }
  EXPECT_TRUE(D(60)->Contains(Maps[0]));
  EXPECT_FALSE(D(30)->Contains(Maps[31]));
  // Another diamond's top may take this one's: sharing is no cycle.
  auto* other = new TCompoundTransformation(Root.get());
  other->Transformations()->Add()->SetComponent(Maps[60]);
  other->Transformations()->Add()->SetComponent(Maps[59]);
  EXPECT_TRUE(SameBits(
      other->ComputeMatrix(1),
      MatrixMultiply(Maps[59]->ComputeMatrix(1), MatrixMultiply(Maps[60]->ComputeMatrix(1), IdentityHmgMatrix))));
}

TEST_F(CompoundDiamondTest, FreeingAMiddleCompoundEmptiesBothItemsAbove) {
  Build(60);
  for (TTransformation* m : Maps) m->GetMatrix();
  Maps[60]->AddChangeHandler(Log.Handler("top"));
  Maps[30]->Free();
  EXPECT_EQ(D(31)->Transformations()->GetItem(0)->Component(), nullptr);
  EXPECT_EQ(D(31)->Transformations()->GetItem(1)->Component(), nullptr);
  EXPECT_TRUE(Maps[29]->Holders().empty());
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"top"}));
  EXPECT_EQ(Maps[31]->ComputeMatrix(1), IdentityHmgMatrix);
  EXPECT_EQ(Maps[60]->ComputeMatrix(1), IdentityHmgMatrix);
}

TEST_F(CompoundDiamondTest, ACompoundReachedThroughACycleIsNotTakenForItsValueElsewhere) {
  // A cycle slipped in without the refusal: X holds B and then A; A holds B; B holds A and T.
  // X's evaluation meets A twice: first below B, where A's own member B is met again and counts
  // as the identity, and then as X's second member, where B is not on the way yet. A's value
  // depends on the way it was reached, so the first is not used for the second.
  auto* t = MakeTranslation(Root.get(), 1, 0, 0);
  auto* x = new TCompoundTransformation(Root.get());
  auto* a = new TCompoundTransformation(Root.get());
  auto* b = new TCompoundTransformation(Root.get());
  for (auto* c : {x, a, b}) c->Transformations()->OnValidate = {};
  b->Transformations()->Add()->SetComponent(a);
  b->Transformations()->Add()->SetComponent(t);
  a->Transformations()->Add()->SetComponent(b);
  x->Transformations()->Add()->SetComponent(b);
  x->Transformations()->Add()->SetComponent(a);
  // Below X: B = T · A, with A = (B met again: the identity), so B = T; then A = B, with
  // B = T · (A met again: the identity) = T. So X = A · B = T · T.
  EXPECT_EQ(x->ComputeMatrix(1), CreateTranslationMatrix(2, 0, 0));
}

}  // namespace
