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
inline TRow Splat(float AValue) { return TRow{AValue, AValue, AValue, AValue}; }
#else
struct alignas(16) TRow {
  float V[4];
  friend TRow operator*(TRow ALeft, TRow ARight) {
    return {{ALeft.V[0] * ARight.V[0], ALeft.V[1] * ARight.V[1], ALeft.V[2] * ARight.V[2], ALeft.V[3] * ARight.V[3]}};
  }
  friend TRow operator+(TRow ALeft, TRow ARight) {
    return {{ALeft.V[0] + ARight.V[0], ALeft.V[1] + ARight.V[1], ALeft.V[2] + ARight.V[2], ALeft.V[3] + ARight.V[3]}};
  }
};
inline TRow Splat(float AValue) { return TRow{{AValue, AValue, AValue, AValue}}; }
#endif

inline TRow LoadRow(const float* ASource) {
  TRow v;
  std::memcpy(&v, ASource, sizeof v);
  return v;
}
inline void StoreRow(void* ATarget, TRow ARow) { std::memcpy(ATarget, &ARow, sizeof ARow); }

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

inline TAffineRows LoadAffineRows(const TMatrix& AMatrix) {
  using qm_affine::LoadRow;
  return {{LoadRow(AMatrix.M[0]), LoadRow(AMatrix.M[1]), LoadRow(AMatrix.M[2]), LoadRow(AMatrix.M[3])}};
}

inline void StoreAffineRows(const TAffineRows& ARows, TMatrix& AMatrix) {
  for (int r = 0; r < 4; ++r) qm_affine::StoreRow(AMatrix.M[r], ARows.R[r]);
}

inline TAffineFactors AffineFactors(const TMatrix& AMatrix) {
  TAffineFactors f;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 3; ++k) f.E[r][k] = qm_affine::Splat(AMatrix.M[r][k]);
  return f;
}

// ALeft · ARight (row vectors: ALeft applies first), ALeft affine.
inline TAffineRows AffineMultiply(const TAffineFactors& ALeft, const TAffineRows& ARight) {
  const auto& e = ALeft.E;
  return {{e[0][0] * ARight.R[0] + e[0][1] * ARight.R[1] + e[0][2] * ARight.R[2],
           e[1][0] * ARight.R[0] + e[1][1] * ARight.R[1] + e[1][2] * ARight.R[2],
           e[2][0] * ARight.R[0] + e[2][1] * ARight.R[1] + e[2][2] * ARight.R[2],
           e[3][0] * ARight.R[0] + e[3][1] * ARight.R[1] + e[3][2] * ARight.R[2] + ARight.R[3]}};
}

// AResult := ALeft · ARight (row vectors: ALeft applies first), ALeft affine. AResult may alias ARight.
inline void AffineMultiply(const TMatrix& ALeft, const TMatrix& ARight, TMatrix& AResult) {
  StoreAffineRows(AffineMultiply(AffineFactors(ALeft), LoadAffineRows(ARight)), AResult);
}

// Writes the affine part (rows 0..3, columns 0..2) of diag(AScale[0], AScale[1], AScale[2], 1) · ARows as 12 floats,
// row after row, to the record at AOut (at least 13 floats long), each row with one whole-row
// store, so that a record is never read back piecewise while its stores are in flight. The
// 13th float is overwritten as well (column 3 of row 3); the caller stores what belongs there
// afterwards. AScale[i] holds the factor of row i in every lane.
inline void StoreScaledAffineRows(const TAffineRows& ARows, const qm_affine::TRow (&AScale)[3], void* AOut) {
  using qm_affine::StoreRow;
  auto* bytes = static_cast<unsigned char*>(AOut);
  constexpr size_t Row = 3 * sizeof(float);
  StoreRow(bytes, AScale[0] * ARows.R[0]);
  StoreRow(bytes + Row, AScale[1] * ARows.R[1]);
  StoreRow(bytes + 2 * Row, AScale[2] * ARows.R[2]);
  StoreRow(bytes + 3 * Row, ARows.R[3]);
}

// As StoreScaledAffineRows(AffineMultiply(ALeft, ARight), AScale, AOut), one row at a time.
inline void StoreScaledAffineProduct(const TAffineFactors& ALeft, const TAffineRows& ARight,
                                     const qm_affine::TRow (&AScale)[3], void* AOut) {
  using qm_affine::StoreRow;
  auto* bytes = static_cast<unsigned char*>(AOut);
  constexpr size_t Row = 3 * sizeof(float);
  const auto& e = ALeft.E;
  StoreRow(bytes, AScale[0] * (e[0][0] * ARight.R[0] + e[0][1] * ARight.R[1] + e[0][2] * ARight.R[2]));
  StoreRow(bytes + Row, AScale[1] * (e[1][0] * ARight.R[0] + e[1][1] * ARight.R[1] + e[1][2] * ARight.R[2]));
  StoreRow(bytes + 2 * Row, AScale[2] * (e[2][0] * ARight.R[0] + e[2][1] * ARight.R[1] + e[2][2] * ARight.R[2]));
  StoreRow(bytes + 3 * Row, e[3][0] * ARight.R[0] + e[3][1] * ARight.R[1] + e[3][2] * ARight.R[2] + ARight.R[3]);
}

inline void StoreScaledAffineRows(const TAffineRows& ARows, float AScaleX, float AScaleY, float AScaleZ, void* AOut) {
  using qm_affine::Splat;
  const qm_affine::TRow scale[3] = {Splat(AScaleX), Splat(AScaleY), Splat(AScaleZ)};
  StoreScaledAffineRows(ARows, scale, AOut);
}

inline void StoreScaledAffineRows(const TMatrix& AMatrix, float AScaleX, float AScaleY, float AScaleZ, void* AOut) {
  StoreScaledAffineRows(LoadAffineRows(AMatrix), AScaleX, AScaleY, AScaleZ, AOut);
}
