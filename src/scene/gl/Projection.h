#pragma once
// The camera's perspective projection.
//
// The vertical field of view follows from the lens and the view's height in pixels. The focal
// length is in millimetres, the view's pixels are taken at 96 per inch, and the scene scale
// lengthens the lens: tan(fov / 2) = (Height / 2) / (FocalLength · 96 / 25.4 · SceneScale).
// So a 50 mm lens on a 480-pixel-high view gives about 104 degrees, and the camera reset's scene
// scale of 5 about 28.5 degrees: a row of five buffers ten units away fills most of the view.
// The far plane lies DepthOfView beyond the camera's target (from the eye without a target);
// the near plane lies NearPlaneFraction of the far plane's distance (times NearPlaneBias) in
// front of the eye, but never beyond half the far plane's distance.
#include "scene/VectorGeometry.h"

struct TLens {
  float FocalLength = 50;
  float SceneScale = 1;
  float DepthOfView = 100;
  // Scales the near plane's distance.
  float NearPlaneBias = 1;
  // Distance from the eye to the camera's target (0 without a target; one below 0 counts as 0).
  float TargetDistance = 0;
};

struct TPerspective {
  double FieldOfView = 0;    // vertical, in degrees
  double Aspect = 1;         // width / height
  double Near = 0, Far = 0;  // distances from the eye
  // Eye space (x right, y up, looking down -z) to clip space, as a row-vector matrix: clip = eye · Matrix.
  TMatrix Matrix;
};

// The near plane's distance over the far plane's (before NearPlaneBias): keeps the depth
// buffer's precision while letting the camera come close.
inline constexpr double NearPlaneFraction = 1e-4;

// Pixels per millimetre of the view (96 pixels per inch).
inline constexpr double PixelsPerMillimetre = 96.0 / 25.4;

// The vertical field of view in degrees for a view AReferenceHeight pixels high (a height below
// 1 counts as 1; a lens AFocalLength · 96 / 25.4 · ASceneScale shorter than 1e-6 pixels, or NaN,
// counts as 1e-6 pixels, which gives nearly 180 degrees).
double FieldOfViewDegrees(float AFocalLength, float ASceneScale, int AReferenceHeight);

// The projection for a view of AWidth x AHeight pixels. Degenerate input is replaced, not refused:
// a size below 1 pixel counts as 1, the lens as in FieldOfViewDegrees, a DepthOfView
// below 1e-6 (or NaN) as 1e-6, a NearPlaneBias that is not positive (or NaN) as 1, a
// TargetDistance that is not positive (or NaN) as 0.
TPerspective ComputePerspective(const TLens& ALens, int AWidth, int AHeight);
