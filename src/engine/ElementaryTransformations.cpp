/*
 * Four elementary transformations whose matrices depend on lambda: each is the identity at lambda
 * 0 and the full transformation at lambda 1. Three of them keep a vector in a TGLCoordinates3
 * owned through TCoordinatesTransformation, and every change of that vector calls Changed. Setters
 * copy the incoming value and call Changed only when the value really differs. DoComputeMatrix
 * computes in double and narrows each element to float, with any translation stored in row 3.
 */
#include "engine/ElementaryTransformations.h"

#include <cmath>
#include <numbers>

#include "platform/SingleValue.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TPointContraction)
QM_IMPLEMENT_COMPONENT(TTranslation)
QM_IMPLEMENT_COMPONENT(TRotation)
QM_IMPLEMENT_COMPONENT(TScaling)

void TPointContraction::DeclareProperties(TPropertyList& AList) {
  AList.Add("Point", &TPointContraction::Point, &TPointContraction::SetPoint);
  AList.Add("Factor", &TPointContraction::FFactor, &TPointContraction::SetFactor);
}

void TTranslation::DeclareProperties(TPropertyList& AList) {
  AList.Add("Translation", &TTranslation::Translation, &TTranslation::SetTranslation);
}

void TRotation::DeclareProperties(TPropertyList& AList) {
  AList.Add("Axis", &TRotation::Axis, &TRotation::SetAxis);
  // An Angle of 0 is declared as the property's default value.
  AList.Add("Angle", &TRotation::FAngle, &TRotation::SetAngle).DefaultSingle(0);
}

void TScaling::DeclareProperties(TPropertyList& AList) { AList.Add("Scale", &TScaling::Scale, &TScaling::SetScale); }

namespace {
// Narrows a double result to the float elements of TMatrix.
float F(double AValue) { return static_cast<float>(AValue); }
}  // namespace

// --- TCoordinatesTransformation ---

TCoordinatesTransformation::TCoordinatesTransformation(TComponent* AOwner, const TVector& AValue,
                                                       TGLCoordinatesStyle AStyle)
    : TTransformation(AOwner), FCoordinates(new TGLCoordinates3(this, AValue, AStyle)) {
  Changed();
}

TCoordinatesTransformation::~TCoordinatesTransformation() = default;

// Any change of the owned coordinates makes the transformation itself changed.
void TCoordinatesTransformation::CoordinateChanged(TGLCoordinates3*) { Changed(); }

void TCoordinatesTransformation::AssignCoordinates(const TGLCoordinates3* AValue) {
  // nullptr is ignored, and an equal vector is not written, so the coordinates report a change
  // only when the value really differs.
  if (AValue && !FCoordinates->Equals(AValue->AsVector())) FCoordinates->SetVector(AValue->AsVector());
}

// --- TPointContraction ---

TPointContraction::TPointContraction(TComponent* AOwner)
    : TCoordinatesTransformation(AOwner, VectorMake(0, 0, 0, 1), csPoint) {}

TPointContraction* TPointContraction::CreateWith(TComponent* AOwner, const TVector& APoint, float AFactor) {
  auto* result = new TPointContraction(AOwner);
  result->Point()->SetVector(APoint);
  // FFactor is assigned directly and Changed is called once after both values are set, rather than
  // once per setter.
  result->FFactor = AFactor;
  result->Changed();
  return result;
}

void TPointContraction::SetPoint(TGLCoordinates3* AValue) { AssignCoordinates(AValue); }

void TPointContraction::SetFactor(float AValue) {
  // Changed is called only when ChangeSingle reports that the value differs.
  if (ChangeSingle(FFactor, AValue)) Changed();
}

void TPointContraction::DoComputeMatrix(TMatrix& AMatrix, float ALambda) const {
  const double l = ALambda;
  // f runs from 1 at lambda 0 to FFactor at lambda 1. For example, factor 0.5 at lambda 0.5 gives
  // f = 0.75 and g = 0.25.
  const double f = l * FFactor + (1 - l);
  const double g = 1 - f;
  AMatrix = TMatrix{};
  AMatrix[0][0] = AMatrix[1][1] = AMatrix[2][2] = F(f);
  // The offset g*Point keeps Point fixed: with Point x = 4, f = 0.75 and g = 0.25, x = 4 maps to
  // 0.75*4 + 0.25*4 = 4.
  AMatrix[3][0] = F(g * Point()->X());
  AMatrix[3][1] = F(g * Point()->Y());
  AMatrix[3][2] = F(g * Point()->Z());
  AMatrix[3][3] = 1;
}

// --- TTranslation ---

TTranslation::TTranslation(TComponent* AOwner) : TCoordinatesTransformation(AOwner, VectorMake(0, 0, 0, 0), csVector) {}

void TTranslation::SetTranslation(TGLCoordinates3* AValue) { AssignCoordinates(AValue); }

void TTranslation::DoComputeMatrix(TMatrix& AMatrix, float ALambda) const {
  const double l = ALambda;
  AMatrix = IdentityHmgMatrix;
  // The offset grows linearly with lambda: a translation of 2 on x at lambda 0.25 gives 0.5.
  AMatrix[3][0] = F(l * Translation()->X());
  AMatrix[3][1] = F(l * Translation()->Y());
  AMatrix[3][2] = F(l * Translation()->Z());
}

// --- TRotation ---

TRotation::TRotation(TComponent* AOwner) : TCoordinatesTransformation(AOwner, VectorMake(0, 0, 1, 0), csVector) {}

void TRotation::SetAxis(TGLCoordinates3* AValue) { AssignCoordinates(AValue); }

void TRotation::SetAngle(float AValue) {
  if (ChangeSingle(FAngle, AValue)) Changed();
}

void TRotation::DoComputeMatrix(TMatrix& AMatrix, float ALambda) const {
  const double ax = Axis()->X(), ay = Axis()->Y(), az = Axis()->Z();
  const double length2 = ax * ax + ay * ay + az * az;
  // Only an exactly zero axis takes this branch; any nonzero length is normalised below.
  if (length2 == 0) {
    // No direction to turn about: the identity rather than a matrix of NaNs.
    AMatrix = IdentityHmgMatrix;
    return;
  }
  // Converts degrees to radians scaled by lambda: an Angle of 90 at lambda 0.5 gives theta = pi/4.
  const double theta = double(ALambda) * FAngle * std::numbers::pi / 180;
  const double s = std::sin(theta), c = std::cos(theta), t = 1 - c;
  // The axis is normalised, so its length does not matter: (0,0,2) turns exactly as (0,0,1).
  const double r = 1 / std::sqrt(length2);
  const double x = r * ax, y = r * ay, z = r * az;
  // Axis-angle rotation matrix with t = 1 - cos. For the z axis at 90 degrees, s = 1, c = 0 and t
  // = 1, so [0][0] = 0, [0][1] = -1, [1][0] = 1 and [2][2] = 1.
  AMatrix[0][0] = F(t * x * x + c);
  AMatrix[0][1] = F(t * x * y - s * z);
  AMatrix[0][2] = F(t * x * z + s * y);
  AMatrix[0][3] = 0;
  AMatrix[1][0] = F(t * x * y + s * z);
  AMatrix[1][1] = F(t * y * y + c);
  AMatrix[1][2] = F(t * y * z - s * x);
  AMatrix[1][3] = 0;
  AMatrix[2][0] = F(t * x * z - s * y);
  AMatrix[2][1] = F(t * y * z + s * x);
  AMatrix[2][2] = F(t * z * z + c);
  AMatrix[2][3] = 0;
  // A rotation about an axis through the origin has no translation part.
  AMatrix[3][0] = AMatrix[3][1] = AMatrix[3][2] = 0;
  AMatrix[3][3] = 1;
}

// --- TScaling ---

TScaling::TScaling(TComponent* AOwner) : TCoordinatesTransformation(AOwner, VectorMake(1, 1, 1, 0), csFree) {}

void TScaling::SetScale(TGLCoordinates3* AValue) { AssignCoordinates(AValue); }

void TScaling::DoComputeMatrix(TMatrix& AMatrix, float ALambda) const {
  const double l = ALambda;
  AMatrix = TMatrix{};
  // Each axis factor runs from 1 at lambda 0 to Scale at lambda 1: a Scale x of 3 at lambda 0.5
  // gives 2.
  AMatrix[0][0] = F((1 - l) + l * Scale()->X());
  AMatrix[1][1] = F((1 - l) + l * Scale()->Y());
  AMatrix[2][2] = F((1 - l) + l * Scale()->Z());
  AMatrix[3][3] = 1;
}
