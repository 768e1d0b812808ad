#include "engine/ElementaryTransformations.h"

#include <cmath>
#include <numbers>

#include "platform/SingleValue.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TPointContraction)
QM_IMPLEMENT_COMPONENT(TTranslation)
QM_IMPLEMENT_COMPONENT(TRotation)
QM_IMPLEMENT_COMPONENT(TScaling)

void TPointContraction::DeclareProperties(TPropertyList& P) {
  P.Add("Point", &TPointContraction::Point, &TPointContraction::SetPoint);
  P.Add("Factor", &TPointContraction::FFactor, &TPointContraction::SetFactor);
}

void TTranslation::DeclareProperties(TPropertyList& P) {
  P.Add("Translation", &TTranslation::Translation, &TTranslation::SetTranslation);
}

void TRotation::DeclareProperties(TPropertyList& P) {
  P.Add("Axis", &TRotation::Axis, &TRotation::SetAxis);
  P.Add("Angle", &TRotation::FAngle, &TRotation::SetAngle).DefaultSingle(0);
}

void TScaling::DeclareProperties(TPropertyList& P) { P.Add("Scale", &TScaling::Scale, &TScaling::SetScale); }

namespace {
float F(double V) { return static_cast<float>(V); }
}  // namespace

// --- TCoordinatesTransformation ---

TCoordinatesTransformation::TCoordinatesTransformation(TComponent* AOwner, const TVector& AValue,
                                                       TGLCoordinatesStyle AStyle)
    : TTransformation(AOwner), FCoordinates(new TGLCoordinates3(this, AValue, AStyle)) {
  Changed();
}

TCoordinatesTransformation::~TCoordinatesTransformation() { FreeAndNil(FCoordinates); }

void TCoordinatesTransformation::CoordinateChanged(TGLCoordinates3*) { Changed(); }

void TCoordinatesTransformation::AssignCoordinates(const TGLCoordinates3* Value) {
  if (Value && !FCoordinates->Equals(Value->AsVector())) FCoordinates->SetVector(Value->AsVector());
}

// --- TPointContraction ---

TPointContraction::TPointContraction(TComponent* AOwner)
    : TCoordinatesTransformation(AOwner, VectorMake(0, 0, 0, 1), csPoint) {}

TPointContraction* TPointContraction::CreateWith(TComponent* AOwner, const TVector& APoint, float AFactor) {
  auto* result = new TPointContraction(AOwner);
  result->Point()->SetVector(APoint);
  result->FFactor = AFactor;
  result->Changed();
  return result;
}

void TPointContraction::SetPoint(TGLCoordinates3* Value) { AssignCoordinates(Value); }

void TPointContraction::SetFactor(float Value) {
  if (ChangeSingle(FFactor, Value)) Changed();
}

void TPointContraction::DoComputeMatrix(TMatrix& M, float Lambda) const {
  const double l = Lambda;
  const double f = l * FFactor + (1 - l);
  const double g = 1 - f;
  M = TMatrix{};
  M[0][0] = M[1][1] = M[2][2] = F(f);
  M[3][0] = F(g * Point()->X());
  M[3][1] = F(g * Point()->Y());
  M[3][2] = F(g * Point()->Z());
  M[3][3] = 1;
}

// --- TTranslation ---

TTranslation::TTranslation(TComponent* AOwner) : TCoordinatesTransformation(AOwner, VectorMake(0, 0, 0, 0), csVector) {}

void TTranslation::SetTranslation(TGLCoordinates3* Value) { AssignCoordinates(Value); }

void TTranslation::DoComputeMatrix(TMatrix& M, float Lambda) const {
  const double l = Lambda;
  M = IdentityHmgMatrix;
  M[3][0] = F(l * Translation()->X());
  M[3][1] = F(l * Translation()->Y());
  M[3][2] = F(l * Translation()->Z());
}

// --- TRotation ---

TRotation::TRotation(TComponent* AOwner) : TCoordinatesTransformation(AOwner, VectorMake(0, 0, 1, 0), csVector) {}

void TRotation::SetAxis(TGLCoordinates3* Value) { AssignCoordinates(Value); }

void TRotation::SetAngle(float Value) {
  if (ChangeSingle(FAngle, Value)) Changed();
}

void TRotation::DoComputeMatrix(TMatrix& M, float Lambda) const {
  const double ax = Axis()->X(), ay = Axis()->Y(), az = Axis()->Z();
  const double length2 = ax * ax + ay * ay + az * az;
  if (length2 == 0) {
    // No direction to turn about: the identity rather than a matrix of NaNs.
    M = IdentityHmgMatrix;
    return;
  }
  const double theta = double(Lambda) * FAngle * std::numbers::pi / 180;
  const double s = std::sin(theta), c = std::cos(theta), t = 1 - c;
  const double r = 1 / std::sqrt(length2);
  const double x = r * ax, y = r * ay, z = r * az;
  M[0][0] = F(t * x * x + c);
  M[0][1] = F(t * x * y - s * z);
  M[0][2] = F(t * x * z + s * y);
  M[0][3] = 0;
  M[1][0] = F(t * x * y + s * z);
  M[1][1] = F(t * y * y + c);
  M[1][2] = F(t * y * z - s * x);
  M[1][3] = 0;
  M[2][0] = F(t * x * z - s * y);
  M[2][1] = F(t * y * z + s * x);
  M[2][2] = F(t * z * z + c);
  M[2][3] = 0;
  M[3][0] = M[3][1] = M[3][2] = 0;
  M[3][3] = 1;
}

// --- TScaling ---

TScaling::TScaling(TComponent* AOwner) : TCoordinatesTransformation(AOwner, VectorMake(1, 1, 1, 0), csFree) {}

void TScaling::SetScale(TGLCoordinates3* Value) { AssignCoordinates(Value); }

void TScaling::DoComputeMatrix(TMatrix& M, float Lambda) const {
  const double l = Lambda;
  M = TMatrix{};
  M[0][0] = F((1 - l) + l * Scale()->X());
  M[1][1] = F((1 - l) + l * Scale()->Y());
  M[2][2] = F((1 - l) + l * Scale()->Z());
  M[3][3] = 1;
}
