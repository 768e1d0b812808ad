#pragma once
// Vectors and 4 x 4 matrices of Singles.
//
// Points are row vectors: p' = p · M, p'[c] = p[0]·M[0][c] + p[1]·M[1][c] + p[2]·M[2][c] +
// p[3]·M[3][c]. An affine matrix has column 3 = (0, 0, 0, 1) and its translation in row 3.
// Because points are row vectors, p · (A · B) applies A first and B second.
#include <cstdint>

struct TVector {
  float V[4] = {0, 0, 0, 0};

  constexpr float& operator[](int i) { return V[i]; }
  constexpr float operator[](int i) const { return V[i]; }
  constexpr float X() const { return V[0]; }
  constexpr float Y() const { return V[1]; }
  constexpr float Z() const { return V[2]; }
  constexpr float W() const { return V[3]; }
  friend constexpr bool operator==(const TVector& a, const TVector& b) {
    return a.V[0] == b.V[0] && a.V[1] == b.V[1] && a.V[2] == b.V[2] && a.V[3] == b.V[3];
  }
};

constexpr TVector VectorMake(float x, float y, float z, float w = 0) { return TVector{{x, y, z, w}}; }
constexpr TVector PointMake(float x, float y, float z) { return TVector{{x, y, z, 1}}; }

struct TMatrix {
  float M[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};

  constexpr float* operator[](int r) { return M[r]; }
  constexpr const float* operator[](int r) const { return M[r]; }
  friend constexpr bool operator==(const TMatrix& a, const TMatrix& b) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (a.M[r][c] != b.M[r][c]) return false;
    return true;
  }
};

inline constexpr TMatrix IdentityHmgMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// A · B, each element summed in double precision in the order k = 0..3 and rounded to Single once.
constexpr TMatrix MatrixMultiply(const TMatrix& A, const TMatrix& B) {
  TMatrix R;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = double(A.M[r][0]) * B.M[0][c];
      s += double(A.M[r][1]) * B.M[1][c];
      s += double(A.M[r][2]) * B.M[2][c];
      s += double(A.M[r][3]) * B.M[3][c];
      R.M[r][c] = static_cast<float>(s);
    }
  return R;
}

// p · M, summed in double precision and rounded to Single once per component.
constexpr TVector VectorTransform(const TVector& p, const TMatrix& M) {
  TVector r;
  for (int c = 0; c < 4; ++c) {
    double s = double(p.V[0]) * M.M[0][c];
    s += double(p.V[1]) * M.M[1][c];
    s += double(p.V[2]) * M.M[2][c];
    s += double(p.V[3]) * M.M[3][c];
    r.V[c] = static_cast<float>(s);
  }
  return r;
}

// The matrix that translates by (x, y, z).
constexpr TMatrix CreateTranslationMatrix(float x, float y, float z) {
  TMatrix m = IdentityHmgMatrix;
  m.M[3][0] = x;
  m.M[3][1] = y;
  m.M[3][2] = z;
  return m;
}
