#pragma once
// Single-precision affine products for the scene traversal.
//
// The traversal multiplies one local matrix into the model-view matrix per object it reaches,
// hundreds of thousands of times a frame, so these work in float on whole rows, four lanes at a
// time, instead of MatrixMultiply's double sums. Both operands are taken as affine: column 3 of
// the left matrix is assumed to be (0, 0, 0, 1), and the result's column 3 is (0, 0, 0, 1)
// whenever the right operand's is.
//
// A model-view matrix is kept as TAffineRows (its four rows); a local matrix that is multiplied
// in many times is prepared once as TAffineFactors, each of its elements repeated across the
// lanes, so that a product needs no shuffles. Every product here, on TMatrix or on rows, is the
// same sequence of float operations and gives the same bits.
#include <cstddef>
#include <cstring>

#include "scene/VectorGeometry.h"

namespace qm_affine {

#if defined(__GNUC__) || defined(__clang__)
using TRow = float __attribute__((vector_size(16)));
inline TRow Splat(float x) { return TRow{x, x, x, x}; }
#else
struct alignas(16) TRow {
  float V[4];
  friend TRow operator*(TRow a, TRow b) {
    return {{a.V[0] * b.V[0], a.V[1] * b.V[1], a.V[2] * b.V[2], a.V[3] * b.V[3]}};
  }
  friend TRow operator+(TRow a, TRow b) {
    return {{a.V[0] + b.V[0], a.V[1] + b.V[1], a.V[2] + b.V[2], a.V[3] + b.V[3]}};
  }
};
inline TRow Splat(float x) { return TRow{{x, x, x, x}}; }
#endif

inline TRow LoadRow(const float* p) {
  TRow v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void StoreRow(void* p, TRow v) { std::memcpy(p, &v, sizeof v); }

}  // namespace qm_affine

// A matrix as its four rows.
struct TAffineRows {
  qm_affine::TRow R[4];
};

// A local matrix L ready to be multiplied in: E[r][k] holds L.M[r][k] (rows 0..3, columns
// 0..2) in every lane.
struct TAffineFactors {
  qm_affine::TRow E[4][3];
};

inline TAffineRows LoadAffineRows(const TMatrix& M) {
  using qm_affine::LoadRow;
  return {{LoadRow(M.M[0]), LoadRow(M.M[1]), LoadRow(M.M[2]), LoadRow(M.M[3])}};
}

inline void StoreAffineRows(const TAffineRows& A, TMatrix& M) {
  for (int r = 0; r < 4; ++r) qm_affine::StoreRow(M.M[r], A.R[r]);
}

inline TAffineFactors AffineFactors(const TMatrix& L) {
  TAffineFactors f;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 3; ++k) f.E[r][k] = qm_affine::Splat(L.M[r][k]);
  return f;
}

// L · P (row vectors: L applies first), L affine.
inline TAffineRows AffineMultiply(const TAffineFactors& L, const TAffineRows& P) {
  const auto& e = L.E;
  return {{e[0][0] * P.R[0] + e[0][1] * P.R[1] + e[0][2] * P.R[2],
           e[1][0] * P.R[0] + e[1][1] * P.R[1] + e[1][2] * P.R[2],
           e[2][0] * P.R[0] + e[2][1] * P.R[1] + e[2][2] * P.R[2],
           e[3][0] * P.R[0] + e[3][1] * P.R[1] + e[3][2] * P.R[2] + P.R[3]}};
}

// R := L · P (row vectors: L applies first), L affine. R may alias P.
inline void AffineMultiply(const TMatrix& L, const TMatrix& P, TMatrix& R) {
  StoreAffineRows(AffineMultiply(AffineFactors(L), LoadAffineRows(P)), R);
}

// Writes the affine part (rows 0..3, columns 0..2) of diag(sx, sy, sz, 1) · P as 12 floats,
// row after row, to the record at Out (at least 13 floats long), each row with one whole-row
// store, so that a record is never read back piecewise while its stores are in flight. The
// 13th float is overwritten as well (column 3 of row 3); the caller stores what belongs there
// afterwards. Scale[i] holds the factor of row i in every lane.
inline void StoreScaledAffineRows(const TAffineRows& P, const qm_affine::TRow (&Scale)[3], void* Out) {
  using qm_affine::StoreRow;
  auto* bytes = static_cast<unsigned char*>(Out);
  constexpr size_t Row = 3 * sizeof(float);
  StoreRow(bytes, Scale[0] * P.R[0]);
  StoreRow(bytes + Row, Scale[1] * P.R[1]);
  StoreRow(bytes + 2 * Row, Scale[2] * P.R[2]);
  StoreRow(bytes + 3 * Row, P.R[3]);
}

// As StoreScaledAffineRows(AffineMultiply(L, P), Scale, Out), one row at a time.
inline void StoreScaledAffineProduct(const TAffineFactors& L, const TAffineRows& P, const qm_affine::TRow (&Scale)[3],
                                     void* Out) {
  using qm_affine::StoreRow;
  auto* bytes = static_cast<unsigned char*>(Out);
  constexpr size_t Row = 3 * sizeof(float);
  const auto& e = L.E;
  StoreRow(bytes, Scale[0] * (e[0][0] * P.R[0] + e[0][1] * P.R[1] + e[0][2] * P.R[2]));
  StoreRow(bytes + Row, Scale[1] * (e[1][0] * P.R[0] + e[1][1] * P.R[1] + e[1][2] * P.R[2]));
  StoreRow(bytes + 2 * Row, Scale[2] * (e[2][0] * P.R[0] + e[2][1] * P.R[1] + e[2][2] * P.R[2]));
  StoreRow(bytes + 3 * Row, e[3][0] * P.R[0] + e[3][1] * P.R[1] + e[3][2] * P.R[2] + P.R[3]);
}

inline void StoreScaledAffineRows(const TAffineRows& P, float sx, float sy, float sz, void* Out) {
  using qm_affine::Splat;
  const qm_affine::TRow scale[3] = {Splat(sx), Splat(sy), Splat(sz)};
  StoreScaledAffineRows(P, scale, Out);
}

inline void StoreScaledAffineRows(const TMatrix& P, float sx, float sy, float sz, void* Out) {
  StoreScaledAffineRows(LoadAffineRows(P), sx, sy, sz, Out);
}
