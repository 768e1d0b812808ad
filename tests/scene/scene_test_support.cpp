/*
 * Implements the helpers shared by the scene tests: component registration for the two test
 * classes, which declare no properties, and the matrix builders. The matrices are laid out for row
 * vectors, with the translation in row 3; InstanceMatrix fills the first three columns of all four
 * rows and keeps column 3 of the identity.
 */
#include "scene_test_support.h"

#include <cmath>

QM_IMPLEMENT_COMPONENT(TLoggedObject)
QM_IMPLEMENT_COMPONENT(TProbeProxy)

void TLoggedObject::DeclareProperties(TPropertyList&) {}
void TProbeProxy::DeclareProperties(TPropertyList&) {}

TMatrix TranslationMatrix(float AX, float AY, float AZ) { return CreateTranslationMatrix(AX, AY, AZ); }

TMatrix ScaleMatrix(float AX, float AY, float AZ) {
  TMatrix m = IdentityHmgMatrix;
  m.M[0][0] = AX;
  m.M[1][1] = AY;
  m.M[2][2] = AZ;
  return m;
}

TMatrix RotationMatrix(int AAxis, double ADegrees) {
  // Degrees are turned into radians for std::cos and std::sin.
  const double a = ADegrees * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  // i and j are the two other axes in cyclic order; for AAxis 1 (y), i is 2 (z) and j is 0 (x).
  const int i = (AAxis + 1) % 3, j = (AAxis + 2) % 3;
  TMatrix m = IdentityHmgMatrix;
  m.M[i][i] = c;
  m.M[i][j] = s;
  m.M[j][i] = -s;
  m.M[j][j] = c;
  return m;
}

TVector TransformPoint(float AX, float AY, float AZ, const TMatrix& AMatrix) {
  return VectorTransform(PointMake(AX, AY, AZ), AMatrix);
}

// The collected 4 x 3 form has no last column; taking column 3 from the identity gives (0, 0, 0,
// 1), which makes the result affine.
TMatrix InstanceMatrix(const float (&AMatrix)[4][3]) {
  TMatrix m = IdentityHmgMatrix;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) m.M[r][c] = AMatrix[r][c];
  return m;
}
