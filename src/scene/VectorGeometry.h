#pragma once
// Vectors and 4 x 4 matrices of Singles.
//
// Points are row vectors: p' = p · M, p'[c] = p[0]·M[0][c] + p[1]·M[1][c] + p[2]·M[2][c] +
// p[3]·M[3][c]. An affine matrix has column 3 = (0, 0, 0, 1) and its translation in row 3.
// Because points are row vectors, p · (A · B) applies A first and B second.
#include <cstdint>

struct TVector {
  float V[4] = {0, 0, 0, 0};

  constexpr float& operator[](int AIndex) { return V[AIndex]; }
  constexpr float operator[](int AIndex) const { return V[AIndex]; }
  constexpr float X() const { return V[0]; }
  constexpr float Y() const { return V[1]; }
  constexpr float Z() const { return V[2]; }
  constexpr float W() const { return V[3]; }
  friend constexpr bool operator==(const TVector& ALeft, const TVector& ARight) {
    return ALeft.V[0] == ARight.V[0] && ALeft.V[1] == ARight.V[1] && ALeft.V[2] == ARight.V[2] &&
           ALeft.V[3] == ARight.V[3];
  }
};

constexpr TVector VectorMake(float AX, float AY, float AZ, float AW = 0) { return TVector{{AX, AY, AZ, AW}}; }
constexpr TVector PointMake(float AX, float AY, float AZ) { return TVector{{AX, AY, AZ, 1}}; }

struct TMatrix {
  float M[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};

  constexpr float* operator[](int ARow) { return M[ARow]; }
  constexpr const float* operator[](int ARow) const { return M[ARow]; }
  friend constexpr bool operator==(const TMatrix& ALeft, const TMatrix& ARight) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (ALeft.M[r][c] != ARight.M[r][c]) return false;
    return true;
  }
};

inline constexpr TMatrix IdentityHmgMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// ALeft · ARight, each element summed in double precision in the order k = 0..3 and rounded to Single once.
constexpr TMatrix MatrixMultiply(const TMatrix& ALeft, const TMatrix& ARight) {
  TMatrix R;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = double(ALeft.M[r][0]) * ARight.M[0][c];
      s += double(ALeft.M[r][1]) * ARight.M[1][c];
      s += double(ALeft.M[r][2]) * ARight.M[2][c];
      s += double(ALeft.M[r][3]) * ARight.M[3][c];
      R.M[r][c] = static_cast<float>(s);
    }
  return R;
}

// APoint · AMatrix, summed in double precision and rounded to Single once per component.
constexpr TVector VectorTransform(const TVector& APoint, const TMatrix& AMatrix) {
  TVector r;
  for (int c = 0; c < 4; ++c) {
    double s = double(APoint.V[0]) * AMatrix.M[0][c];
    s += double(APoint.V[1]) * AMatrix.M[1][c];
    s += double(APoint.V[2]) * AMatrix.M[2][c];
    s += double(APoint.V[3]) * AMatrix.M[3][c];
    r.V[c] = static_cast<float>(s);
  }
  return r;
}

// The matrix that translates by (AX, AY, AZ).
constexpr TMatrix CreateTranslationMatrix(float AX, float AY, float AZ) {
  TMatrix m = IdentityHmgMatrix;
  m.M[3][0] = AX;
  m.M[3][1] = AY;
  m.M[3][2] = AZ;
  return m;
}
