#pragma once
// The camera's perspective projection.
//
// The vertical field of view follows from the lens and the view's height in pixels. The focal
// length is in millimetres, the view's pixels are taken at 96 per inch, and the scene scale
// lengthens the lens: tan(fov / 2) = (Height / 2) / (FocalLength · 96 / 25.4 · SceneScale).
// So a 50 mm lens on a 480-pixel-high view gives about 104 degrees, and the camera reset's scene
// scale of 5 about 28.5 degrees: a row of five buffers ten units away fills most of the view.
// The far plane lies DepthOfView beyond
// the camera's target, the near plane a fixed fraction of the far plane (times NearPlaneBias) in front of
// the eye.
#include "scene/VectorGeometry.h"

struct TLens {
  float FocalLength = 50;
  float SceneScale = 1;
  float DepthOfView = 100;
  // Scales the near plane's distance.
  float NearPlaneBias = 1;
  // Distance from the eye to the camera's target (0 without a target).
  float TargetDistance = 0;
};

struct TPerspective {
  double FieldOfView = 0;  // vertical, in degrees
  double Aspect = 1;       // width / height
  double Near = 0, Far = 0;
  // Eye space (x right, y up, looking down -z) to clip space, as a row-vector matrix: clip = eye · Matrix.
  TMatrix Matrix;
};

// Far plane / near plane: keeps the depth buffer's precision while letting the camera come close.
inline constexpr double NearPlaneFraction = 1e-4;

// Pixels per millimetre of the view (96 pixels per inch).
inline constexpr double PixelsPerMillimetre = 96.0 / 25.4;

// The vertical field of view in degrees for a view ReferenceHeight pixels high.
double FieldOfViewDegrees(float FocalLength, float SceneScale, int ReferenceHeight);

// The projection for a view of Width x Height pixels. Degenerate input (a size below 1 pixel,
// a lens product, depth or bias that is not positive) is clamped to the nearest sensible value.
TPerspective ComputePerspective(const TLens& Lens, int Width, int Height);
