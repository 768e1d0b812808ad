/*
 * Turns a lens and a view size into the camera's field of view, depth range and projection matrix;
 * both public functions get the tangent from HalfViewTangent, so their fields of view agree.
 */
#include "scene/gl/Projection.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double MinLength = 1e-6;

// tan(fov / 2); a lens shorter than MinLength pixels (or NaN) counts as MinLength.
double HalfViewTangent(float AFocalLength, float ASceneScale, int AReferenceHeight) {
  const double lens = double(AFocalLength) * PixelsPerMillimetre * ASceneScale;
  // Clamped so that a zero-height view still gives a finite tangent.
  const double h = std::max(AReferenceHeight, 1);
  return (h / 2) / (lens > MinLength ? lens : MinLength);
}

}  // namespace

double FieldOfViewDegrees(float AFocalLength, float ASceneScale, int AReferenceHeight) {
  return 2 * std::atan(HalfViewTangent(AFocalLength, ASceneScale, AReferenceHeight)) * 180 / Pi;
}

TPerspective ComputePerspective(const TLens& ALens, int AWidth, int AHeight) {
  TPerspective P;
  const int w = std::max(AWidth, 1), h = std::max(AHeight, 1);
  const double t = HalfViewTangent(ALens.FocalLength, ALens.SceneScale, h);
  // A NaN distance fails the comparison and counts as 0, like a negative one.
  const double target = ALens.TargetDistance > 0 ? ALens.TargetDistance : 0;
  const double depth = ALens.DepthOfView > MinLength ? ALens.DepthOfView : MinLength;
  P.FieldOfView = 2 * std::atan(t) * 180 / Pi;
  P.Aspect = double(w) / h;
  P.Far = target + depth;
  const double bias = ALens.NearPlaneBias > 0 ? ALens.NearPlaneBias : 1;
  // With Far 100 and bias 1, Near is 0.01; a bias of 10000 would reach 100 and is capped at 50.
  P.Near = std::min(P.Far * NearPlaneFraction * bias, P.Far / 2);  // a huge bias still leaves a depth range

  // The usual OpenGL frustum, transposed for row vectors.
  const double f = 1 / t;
  TMatrix& M = P.Matrix;
  M[0][0] = static_cast<float>(f / P.Aspect);
  M[1][1] = static_cast<float>(f);
  M[2][2] = static_cast<float>((P.Far + P.Near) / (P.Near - P.Far));
  M[2][3] = -1;
  M[3][2] = static_cast<float>(2 * P.Far * P.Near / (P.Near - P.Far));
  return P;
}
