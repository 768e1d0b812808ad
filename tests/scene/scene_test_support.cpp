#include "scene_test_support.h"

#include <cmath>

QM_IMPLEMENT_COMPONENT(TLoggedObject)
QM_IMPLEMENT_COMPONENT(TProbeProxy)

void TLoggedObject::DeclareProperties(TPropertyList&) {}
void TProbeProxy::DeclareProperties(TPropertyList&) {}

TMatrix TranslationMatrix(float x, float y, float z) { return CreateTranslationMatrix(x, y, z); }

TMatrix ScaleMatrix(float x, float y, float z) {
  TMatrix m = IdentityHmgMatrix;
  m.M[0][0] = x;
  m.M[1][1] = y;
  m.M[2][2] = z;
  return m;
}

TMatrix RotationMatrix(int Axis, double Degrees) {
  const double a = Degrees * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  const int i = (Axis + 1) % 3, j = (Axis + 2) % 3;
  TMatrix m = IdentityHmgMatrix;
  m.M[i][i] = c;
  m.M[i][j] = s;
  m.M[j][i] = -s;
  m.M[j][j] = c;
  return m;
}

TVector TransformPoint(float x, float y, float z, const TMatrix& M) { return VectorTransform(PointMake(x, y, z), M); }

TMatrix InstanceMatrix(const float (&M)[4][3]) {
  TMatrix m = IdentityHmgMatrix;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) m.M[r][c] = M[r][c];
  return m;
}
