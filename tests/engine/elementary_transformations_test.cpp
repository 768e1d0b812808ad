/*
 * Tests the four elementary transformations: point contraction, translation, rotation and scaling.
 * Each one turns its parameters and a lambda in [0, 1] into a homogeneous matrix that is the
 * identity at lambda 0 and the full map at lambda 1. ComputeMatrix gives the matrix for any
 * lambda, and GetMatrix must equal the lambda-1 matrix. Calling GetMatrix clears MatrixStale, so
 * the tests can check which later setters set it again and fire change handlers. The tests also
 * check how each coordinate property's style forces its w component, and the published property
 * list with its write rules, through the class registry.
 */
#include "engine/ElementaryTransformations.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/TypeInfo.h"
#include "transformation_test_support.h"

namespace {

// NaN stands for a value the setters must refuse.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
// Samples both ends of the lambda range and three points between them.
const float Lambdas[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// Pairs a name for SCOPED_TRACE with the class used to create the object generically through the
// registry.
struct TKind {
  const char* Name;
  TClass Class;
};
const TKind Kinds[] = {
    {"TPointContraction", TPointContraction::StaticClass()},
    {"TTranslation", TTranslation::StaticClass()},
    {"TRotation", TRotation::StaticClass()},
    {"TScaling", TScaling::StaticClass()},
};

// Each kind, created through its class, starts stale and gives the exact identity at every sampled
// lambda, so the default parameters are neutral; each must also implement
// IGLCoordinatesUpdateAble.
TEST_F(TransformationFixture, InitialValuesGiveTheIdentity) {
  for (const TKind& k : Kinds) {
    SCOPED_TRACE(k.Name);
    auto* t = k.Class->CreateComponent(Root.get())->As<TTransformation>();
    EXPECT_TRUE(t->MatrixStale());
    for (float l : Lambdas) EXPECT_EQ(t->ComputeMatrix(l), IdentityHmgMatrix) << "lambda " << l;
    EXPECT_EQ(t->GetMatrix(), IdentityHmgMatrix);
    EXPECT_NE(dynamic_cast<IGLCoordinatesUpdateAble*>(t), nullptr);
  }
}

// The defaults behind that identity are a contraction by factor 1 towards the origin, a zero
// translation, a z axis with angle 0 and a unit scale; csPoint keeps w at 1, csVector keeps w at
// 0, and csFree keeps all four numbers as set.
TEST_F(TransformationFixture, InitialParameters) {
  auto* p = new TPointContraction(Root.get());
  auto* t = new TTranslation(Root.get());
  auto* r = new TRotation(Root.get());
  auto* s = new TScaling(Root.get());
  EXPECT_EQ(p->Point()->AsVector(), VectorMake(0, 0, 0, 1));
  EXPECT_EQ(p->Point()->Style(), csPoint);
  EXPECT_EQ(p->Factor(), 1);
  EXPECT_EQ(t->Translation()->AsVector(), VectorMake(0, 0, 0, 0));
  EXPECT_EQ(t->Translation()->Style(), csVector);
  EXPECT_EQ(r->Axis()->AsVector(), VectorMake(0, 0, 1, 0));
  EXPECT_EQ(r->Axis()->Style(), csVector);
  EXPECT_EQ(r->Angle(), 0);
  EXPECT_EQ(s->Scale()->AsVector(), VectorMake(1, 1, 1, 0));
  EXPECT_EQ(s->Scale()->Style(), csFree);
  // Each current value equals its DefaultValue, so a fresh object differs from its defaults
  // nowhere.
  for (TGLCoordinates3* c : {p->Point(), t->Translation(), r->Axis(), s->Scale()})
    EXPECT_EQ(c->DefaultValue(), c->AsVector());
  // The point coordinates are owned by the contraction itself.
  EXPECT_EQ(p->Point()->GetOwner(), p);
}

// A worked example: a point mapped at a lambda, or (when Row >= 0) one row of the matrix.
struct TExample {
  const char* Title;
  // Builds a fresh transformation owned by the given component, so each example starts from its
  // own unmodified object.
  std::function<TTransformation*(TComponent*)> Make;
  float Lambda;
  TVector In;
  TVector Out;
};

TEST_F(TransformationFixture, WorkedExamples) {
  // The contraction towards P = (0, 1, 0) by 0.5 maps x to P + f(x - P) at lambda 1; at lambda 0.5
  // the effective factor is 1 + 0.5 * (0.5 - 1) = 0.75, so (1, 0, 0) goes to (0, 1, 0) + 0.75 *
  // (1, -1, 0) = (0.75, 0.25, 0).
  auto contraction = [](TComponent* AOwner) { return TPointContraction::CreateWith(AOwner, PointMake(0, 1, 0), 0.5f); };
  auto translation = [](TComponent* AOwner) { return MakeTranslation(AOwner, 1, 2, 3); };
  // Scaling takes 1 + lambda * (s - 1) per axis, so (2, 3, 4) at 0.5 gives (1.5, 2, 2.5);
  // translation just multiplies by lambda, so (1, 2, 3) at 0.25 gives (0.25, 0.5, 0.75).
  auto scaling = [](TComponent* AOwner) { return MakeScaling(AOwner, 2, 3, 4); };
  // Rotation turns by lambda times the angle; with these matrices, 90 degrees about +z sends (1,
  // 0, 0) to (0, -1, 0) and (0, 1, 0) to (1, 0, 0), whatever the axis length.
  auto rotation = [](TComponent* AOwner) { return MakeRotation(AOwner, VectorMake(0, 0, 1), 90); };
  auto rotationLongAxis = [](TComponent* AOwner) { return MakeRotation(AOwner, VectorMake(0, 0, 2), 90); };
  // h is both the cosine and the sine of 45 degrees, so it gives the coordinates of x turned
  // halfway.
  const float h = std::sqrt(0.5f);
  const TExample examples[] = {
      {"contraction at 1", contraction, 1, PointMake(0, 0, 0), PointMake(0, 0.5f, 0)},
      {"contraction at 0.5", contraction, 0.5f, PointMake(0, 0, 0), PointMake(0, 0.25f, 0)},
      {"contraction at 0.5, f = 0.75", contraction, 0.5f, PointMake(1, 0, 0), PointMake(0.75f, 0.25f, 0)},
      {"translation at 0.25", translation, 0.25f, PointMake(0, 0, 0), PointMake(0.25f, 0.5f, 0.75f)},
      {"translation at 1", translation, 1, PointMake(1, 1, 1), PointMake(2, 3, 4)},
      {"scaling at 0.5", scaling, 0.5f, PointMake(1, 1, 1), PointMake(1.5f, 2, 2.5f)},
      {"scaling at 1", scaling, 1, PointMake(1, 1, 1), PointMake(2, 3, 4)},
      {"rotation of x at 1", rotation, 1, PointMake(1, 0, 0), PointMake(0, -1, 0)},
      {"rotation of y at 1", rotation, 1, PointMake(0, 1, 0), PointMake(1, 0, 0)},
      {"rotation about a longer axis", rotationLongAxis, 1, PointMake(1, 0, 0), PointMake(0, -1, 0)},
      {"rotation at 0.5 is 45 degrees", rotation, 0.5f, PointMake(1, 0, 0), PointMake(h, -h, 0)},
  };
  for (const TExample& e : examples) {
    SCOPED_TRACE(e.Title);
    TTransformation* t = e.Make(Root.get());
    TMatrix m = t->ComputeMatrix(e.Lambda);
    // Points are row vectors multiplied on the left, which is why the translation sits in row 3.
    EXPECT_TRUE(VectorNear(VectorTransform(e.In, m), e.Out, 1e-6f));
    // Affine: column 3 is (0, 0, 0, 1).
    EXPECT_EQ(m[0][3], 0);
    EXPECT_EQ(m[1][3], 0);
    EXPECT_EQ(m[2][3], 0);
    EXPECT_EQ(m[3][3], 1);
    // GetMatrix must equal the lambda-1 matrix exactly, not just nearly.
    if (e.Lambda == 1) {
      EXPECT_EQ(t->GetMatrix(), m);
    }
  }
}

// These checks compare elements exactly, with no tolerance: translation row 3 is lambda times the
// vector, the scaling diagonal is 1 + lambda(s - 1), the contraction's c[0][0] is the effective
// factor 0.75, and c[3][1] is (1 - 0.75) * 1 = 0.25.
TEST_F(TransformationFixture, ExactMatrixElements) {
  auto* t = MakeTranslation(Root.get(), 1, 2, 3);
  TMatrix m = t->ComputeMatrix(0.25f);
  EXPECT_EQ(m[3][0], 0.25f);
  EXPECT_EQ(m[3][1], 0.5f);
  EXPECT_EQ(m[3][2], 0.75f);
  EXPECT_EQ(m[3][3], 1);
  auto* s = MakeScaling(Root.get(), 2, 3, 4);
  TMatrix d = s->ComputeMatrix(0.5f);
  EXPECT_EQ((TVector{{d[0][0], d[1][1], d[2][2], d[3][3]}}), (TVector{{1.5f, 2, 2.5f, 1}}));
  auto* p = TPointContraction::CreateWith(Root.get(), PointMake(0, 1, 0), 0.5f);
  TMatrix c = p->ComputeMatrix(0.5f);
  EXPECT_EQ(c[0][0], 0.75f);
  EXPECT_EQ(c[3][1], 0.25f);
  // Normalising the axis must give bit-equal matrices for (0, 0, 2) and (0, 0, 1), and half of 90
  // degrees must equal 45 degrees exactly, even about a skew axis.
  EXPECT_EQ(MakeRotation(Root.get(), VectorMake(0, 0, 2), 90)->ComputeMatrix(1),
            MakeRotation(Root.get(), VectorMake(0, 0, 1), 90)->ComputeMatrix(1));
  EXPECT_EQ(MakeRotation(Root.get(), VectorMake(1, 1, 0), 90)->ComputeMatrix(0.5f),
            MakeRotation(Root.get(), VectorMake(1, 1, 0), 45)->ComputeMatrix(1));
}

// Lambda 0 must give the exact identity however large, negative or degenerate the parameters are,
// including a negative factor and a zero scale.
TEST_F(TransformationFixture, LambdaZeroIsTheIdentityForFiniteParameters) {
  TTransformation* maps[] = {
      TPointContraction::CreateWith(Root.get(), PointMake(3, -7, 1e6f), -2.5f),
      MakeTranslation(Root.get(), -1e5f, 3, 0.1f),
      MakeRotation(Root.get(), VectorMake(0.3f, -2, 5), 1234.5f),
      MakeScaling(Root.get(), 0, -3, 1e-7f),
  };
  for (TTransformation* t : maps) EXPECT_EQ(t->ComputeMatrix(0), IdentityHmgMatrix) << t->ClassName();
}

// A zero axis has no direction, so the rotation stays the identity at every lambda.
TEST_F(TransformationFixture, ZeroAxisGivesTheIdentity) {
  auto* r = MakeRotation(Root.get(), VectorMake(0, 0, 0), 90);
  for (float l : Lambdas) EXPECT_EQ(r->ComputeMatrix(l), IdentityHmgMatrix);
  EXPECT_EQ(r->GetMatrix(), IdentityHmgMatrix);
  // A tiny axis still has a direction.
  r->Axis()->SetVector(VectorMake(0, 0, 1e-40f));
  EXPECT_TRUE(VectorNear(VectorTransform(PointMake(1, 0, 0), r->ComputeMatrix(1)), PointMake(0, -1, 0), 1e-6f));
}

// CreateWith sets w to 1 on a point passed with w 0, and the point's DefaultValue stays at the
// origin.
TEST_F(TransformationFixture, CreateWithStoresThePointWithWOne) {
  auto* p = TPointContraction::CreateWith(Root.get(), VectorMake(0.5f, -0.2f, 0.3f, 0), 0.5f);
  EXPECT_EQ(p->Point()->AsVector(), VectorMake(0.5f, -0.2f, 0.3f, 1));
  EXPECT_EQ(p->Factor(), 0.5f);
  EXPECT_EQ(p->Point()->DefaultValue(), VectorMake(0, 0, 0, 1));
  EXPECT_TRUE(p->MatrixStale());
  // With P = (0.5, -0.2, 0.3) and f = 0.5, the input (1.5, 0.8, 1.3) is P + (1, 1, 1) and goes to
  // P + 0.5 * (1, 1, 1) = (1, 0.3, 0.8); P itself stays fixed exactly.
  EXPECT_TRUE(
      VectorNear(VectorTransform(PointMake(1.5f, 0.8f, 1.3f), p->GetMatrix()), PointMake(1, 0.3f, 0.8f), 1e-6f));
  EXPECT_EQ(VectorTransform(PointMake(0.5f, -0.2f, 0.3f), p->GetMatrix()), PointMake(0.5f, -0.2f, 0.3f));
  // The factor is stored as given, even one the setter would refuse.
  EXPECT_TRUE(std::isnan(TPointContraction::CreateWith(Root.get(), PointMake(0, 0, 0), NaN)->Factor()));
}

// Setting a Single property: (start, new value, changed?).
struct TSingleCase {
  // The stored value before the setter runs, built through CreateWith, and through MakeRotation
  // when not NaN.
  float Start;
  float Value;
  // Whether the setter stores the value, marks the matrix stale and fires one change event.
  bool Changes;
};

// An equal value, a NaN value and a stored NaN start all leave the value, the staleness and the
// handlers untouched; 0 to -0 counts as equal, and the bit check confirms that +0 stays stored.
TEST_F(TransformationFixture, SingleSettersIgnoreEqualValuesAndNaN) {
  // A stored NaN comes only through CreateWith, which stores the factor directly; no setter
  // ever stores one, so the angle starts from NaN nowhere.
  const TSingleCase cases[] = {
      {0.5f, 0.5f, false}, {0.5f, NaN, false}, {NaN, 0.5f, false}, {0.0f, -0.0f, false}, {0.5f, 0.25f, true},
  };
  for (const TSingleCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Start << " -> " << k.Value);
    auto* p = TPointContraction::CreateWith(Root.get(), PointMake(0, 0, 0), k.Start);
    TRotation* r = std::isnan(k.Start) ? nullptr : MakeRotation(Root.get(), VectorMake(0, 0, 1), k.Start);
    std::vector<std::string> expected;
    // GetMatrix clears the staleness first, so MatrixStale afterwards reflects only this setter.
    p->GetMatrix();
    p->AddChangeHandler(Log.Handler("factor"));
    if (k.Changes) expected.push_back("factor");
    if (r) {
      r->GetMatrix();
      r->AddChangeHandler(Log.Handler("angle"));
      if (k.Changes) expected.push_back("angle");
    }
    Log.Lines.clear();
    p->SetFactor(k.Value);
    if (r) r->SetAngle(k.Value);
    EXPECT_EQ(Log.Lines, expected);
    const float stored = k.Changes ? k.Value : k.Start;
    // Compares bits, because NaN never equals itself and 0 compares equal to -0.
    EXPECT_EQ(std::bit_cast<uint32_t>(p->Factor()), std::bit_cast<uint32_t>(stored));
    EXPECT_EQ(p->MatrixStale(), k.Changes);
    if (r) {
      EXPECT_EQ(std::bit_cast<uint32_t>(r->Angle()), std::bit_cast<uint32_t>(stored));
      EXPECT_EQ(r->MatrixStale(), k.Changes);
    }
  }
}

// Setting a coordinates property from another coordinates object.
struct TCoordinatesCase {
  const char* Title;
  // The source object's vector; its csFree style keeps all four numbers.
  TVector Given;
  bool Changes;
  // What the owned coordinates hold afterwards, once their own style has been applied.
  TVector Stored;
};

// SetPoint compares the given vector with the stored point and, only when they differ, copies the
// numbers into the contraction's own coordinates, whose csPoint style sets w back to 1; a NaN
// where 2 is stored counts as no change.
TEST_F(TransformationFixture, PointSetterCopiesTheFourNumbersUnlessEqual) {
  const TCoordinatesCase cases[] = {
      {"same value", VectorMake(1, 2, 3, 1), false, VectorMake(1, 2, 3, 1)},
      {"NaN pair counts as equal", VectorMake(1, NaN, 3, 1), false, VectorMake(1, 2, 3, 1)},
      {"w 0: copied, w back to 1", VectorMake(1, 2, 3, 0), true, VectorMake(1, 2, 3, 1)},
      {"new x", VectorMake(4, 2, 3, 1), true, VectorMake(4, 2, 3, 1)},
  };
  for (const TCoordinatesCase& k : cases) {
    SCOPED_TRACE(k.Title);
    auto* p = TPointContraction::CreateWith(Root.get(), PointMake(1, 2, 3), 0.5f);
    p->GetMatrix();
    // The source has no owner and is freed by TOwnedPtr at the end of each case.
    TOwnedPtr<TGLCoordinates3> given(new TGLCoordinates3(nullptr, k.Given, csFree));
    p->SetPoint(given.get());
    EXPECT_EQ(p->MatrixStale(), k.Changes);
    EXPECT_EQ(p->Point()->AsVector(), k.Stored);
    EXPECT_NE(p->Point(), given.get());  // the owned object stays
  }
}

// Translation and axis use csVector, so the given w of 5 is stored as 0; the scale uses csFree and
// keeps 5, which its matrix ignores, since (1, 1, 1) still maps to (2, 3, 4).
TEST_F(TransformationFixture, CoordinatesSettersApplyTheirStyles) {
  TOwnedPtr<TGLCoordinates3> given(new TGLCoordinates3(nullptr, VectorMake(2, 3, 4, 5), csFree));
  auto* t = new TTranslation(Root.get());
  auto* r = new TRotation(Root.get());
  auto* s = new TScaling(Root.get());
  t->SetTranslation(given.get());
  r->SetAxis(given.get());
  s->SetScale(given.get());
  EXPECT_EQ(t->Translation()->AsVector(), VectorMake(2, 3, 4, 0));
  EXPECT_EQ(r->Axis()->AsVector(), VectorMake(2, 3, 4, 0));
  EXPECT_EQ(s->Scale()->AsVector(), VectorMake(2, 3, 4, 5));
  EXPECT_EQ(VectorTransform(PointMake(1, 1, 1), s->GetMatrix()), PointMake(2, 3, 4));
}

// A component set through the coordinates object marks the matrix stale even when the value is
// unchanged, unlike the transformation's own setters.
TEST_F(TransformationFixture, ComponentSetterMarksChangedEvenWithTheSameValue) {
  auto* p = TPointContraction::CreateWith(Root.get(), PointMake(1, 2, 3), 0.5f);
  p->GetMatrix();
  p->Point()->SetX(1);
  EXPECT_TRUE(p->MatrixStale());
}

// The axis passes through zero after SetZ and ends as +x; turning (0, 1, 0) by 90 degrees about +x
// gives (0, 0, -1) with these matrices.
TEST_F(TransformationFixture, AxisChangedThroughAComponentIsRecomputed) {
  auto* r = MakeRotation(Root.get(), VectorMake(0, 0, 1), 90);
  TMatrix before = r->GetMatrix();
  r->Axis()->SetZ(0);
  r->Axis()->SetX(1);
  TMatrix after = r->GetMatrix();
  EXPECT_NE(before, after);
  EXPECT_TRUE(VectorNear(VectorTransform(PointMake(0, 1, 0), after), PointMake(0, 0, -1), 1e-6f));
}

// ReadBinary fills the coordinates without calling any transformation setter; GetMatrix must still
// use the loaded values, since neither object has computed a matrix yet.
TEST_F(TransformationFixture, LoadedCoordinatesEnterTheFirstMatrix) {
  // A reader creates the object, then reads the blocks straight into the coordinates.
  auto* s = new TScaling(Root.get());
  auto* p = new TPointContraction(Root.get());
  TOwnedPtr<TGLCoordinates3> source(new TGLCoordinates3(nullptr, VectorMake(2, 3, 4, 0), csFree));
  s->Scale()->ReadBinary(source->WriteBinary());
  // The same source is reused, now holding a point with w 1.
  source->SetVector(PointMake(0, 1, 0));
  p->Point()->ReadBinary(source->WriteBinary());
  p->SetFactor(0.5f);
  EXPECT_EQ(VectorTransform(PointMake(1, 1, 1), s->GetMatrix()), PointMake(2, 3, 4));
  EXPECT_EQ(VectorTransform(PointMake(0, 0, 0), p->GetMatrix()), PointMake(0, 0.5f, 0));
}

// Each class lists the inherited Name and Tag first, then its own properties in this order.
TEST_F(TransformationFixture, PublishedPropertiesInOrder) {
  struct {
    TClass Class;
    std::vector<std::string> Names;
  } cases[] = {
      {TPointContraction::StaticClass(), {"Name", "Tag", "Point", "Factor"}},
      {TTranslation::StaticClass(), {"Name", "Tag", "Translation"}},
      {TRotation::StaticClass(), {"Name", "Tag", "Axis", "Angle"}},
      {TScaling::StaticClass(), {"Name", "Tag", "Scale"}},
  };
  for (const auto& k : cases) {
    std::vector<std::string> names;
    for (const TPropInfo* p : k.Class->Properties()) names.push_back(p->Name);
    EXPECT_EQ(names, k.Names);
  }
  const TPropInfo* point = TPointContraction::StaticClass()->FindProperty("Point");
  // Point is published as a persistent object property of class TGLCoordinates3.
  EXPECT_TRUE(point->IsPersistentObject());
  EXPECT_EQ(point->PropClass(), TGLCoordinates3::StaticClass());
  // Factor is always written; Angle only when not 0.
  auto* p = new TPointContraction(Root.get());
  auto* r = new TRotation(Root.get());
  EXPECT_TRUE(TPointContraction::StaticClass()->FindProperty("Factor")->ShouldWrite(p));
  const TPropInfo* angle = TRotation::StaticClass()->FindProperty("Angle");
  EXPECT_FALSE(angle->ShouldWrite(r));
  angle->SetFloat(r, 30);
  EXPECT_EQ(r->Angle(), 30);
  EXPECT_TRUE(angle->ShouldWrite(r));
  // The object property's setter copies the numbers.
  TOwnedPtr<TGLCoordinates3> given(new TGLCoordinates3(nullptr, VectorMake(7, 8, 9, 0), csFree));
  // Set through the property, the source's w of 0 becomes 1, just as with SetPoint.
  point->SetObject(p, given.get());
  EXPECT_EQ(p->Point()->AsVector(), PointMake(7, 8, 9));
}

}  // namespace
