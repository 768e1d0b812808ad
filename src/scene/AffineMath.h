#pragma once
// Single-precision affine products for the scene traversal.
//
// The traversal multiplies one local matrix into the model-view matrix per object it reaches,
// hundreds of thousands of times a frame, so these work in float on whole rows (four lanes at a
// time where the compiler offers vector types) instead of MatrixMultiply's double sums. Both
// operands are taken as affine: column 3 of the left matrix is assumed to be (0, 0, 0, 1), and
// the result's column 3 is (0, 0, 0, 1) whenever the right operand's is.
#include <cstddef>
#include <cstring>

#include "scene/VectorGeometry.h"

namespace qm_affine {

#if defined(__GNUC__) || defined(__clang__)
typedef float TRow __attribute__((vector_size(16)));
inline TRow LoadRow(const float* p) {
  TRow v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void StoreRow(void* p, TRow v) { std::memcpy(p, &v, sizeof v); }
#define QM_AFFINE_VECTOR 1
#endif

}  // namespace qm_affine

// R := L · P (row vectors: L applies first), L affine. R may not alias P.
inline void AffineMultiply(const TMatrix& L, const TMatrix& P, TMatrix& R) {
#ifdef QM_AFFINE_VECTOR
  using namespace qm_affine;
  const TRow p0 = LoadRow(P.M[0]), p1 = LoadRow(P.M[1]), p2 = LoadRow(P.M[2]);
  StoreRow(R.M[0], L.M[0][0] * p0 + L.M[0][1] * p1 + L.M[0][2] * p2);
  StoreRow(R.M[1], L.M[1][0] * p0 + L.M[1][1] * p1 + L.M[1][2] * p2);
  StoreRow(R.M[2], L.M[2][0] * p0 + L.M[2][1] * p1 + L.M[2][2] * p2);
  StoreRow(R.M[3], L.M[3][0] * p0 + L.M[3][1] * p1 + L.M[3][2] * p2 + LoadRow(P.M[3]));
#else
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      R.M[r][c] = L.M[r][0] * P.M[0][c] + L.M[r][1] * P.M[1][c] + L.M[r][2] * P.M[2][c] + (r == 3 ? P.M[3][c] : 0.0f);
#endif
}

// Writes the affine part (rows 0..3, columns 0..2) of diag(sx, sy, sz, 1) · P as 12 floats,
// row after row, to the record at Out (at least 13 floats long), each row with one whole-row
// store where the compiler offers vector types, so that a record is never read back piecewise
// while its stores are in flight. The 13th float is overwritten as well (column 3 of row 3);
// the caller stores what belongs there afterwards.
inline void StoreScaledAffineRows(const TMatrix& P, float sx, float sy, float sz, void* Out) {
  auto* bytes = static_cast<unsigned char*>(Out);
  constexpr size_t Row = 3 * sizeof(float);
#ifdef QM_AFFINE_VECTOR
  using namespace qm_affine;
  StoreRow(bytes, sx * LoadRow(P.M[0]));
  StoreRow(bytes + Row, sy * LoadRow(P.M[1]));
  StoreRow(bytes + 2 * Row, sz * LoadRow(P.M[2]));
  StoreRow(bytes + 3 * Row, LoadRow(P.M[3]));
#else
  const float rows[4][3] = {{sx * P.M[0][0], sx * P.M[0][1], sx * P.M[0][2]},
                            {sy * P.M[1][0], sy * P.M[1][1], sy * P.M[1][2]},
                            {sz * P.M[2][0], sz * P.M[2][1], sz * P.M[2][2]},
                            {P.M[3][0], P.M[3][1], P.M[3][2]}};
  std::memcpy(bytes, rows, 4 * Row);
#endif
}
