/*
 * Tests the perspective math: the vertical field of view from focal length, scene scale and view
 * height, and the projection matrix built from a lens. A point on the view's edge must land on the
 * clip-space edge, the near and far planes must map to the two ends of the depth range, and
 * degenerate lenses must still give a usable matrix.
 */
#include "scene/gl/Projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// One lens and view height, with the vertical field of view in degrees it must give.
struct TFovCase {
  float FocalLength, SceneScale;
  int Height;
  double Degrees;
};

class FieldOfViewTest : public ::testing::TestWithParam<TFovCase> {};

TEST_P(FieldOfViewTest, FollowsLensAndViewHeight) {
  const TFovCase& c = GetParam();
  EXPECT_NEAR(FieldOfViewDegrees(c.FocalLength, c.SceneScale, c.Height), c.Degrees, 1e-4);
  TLens lens;
  lens.FocalLength = c.FocalLength;
  lens.SceneScale = c.SceneScale;
  // The width is 640 here while the expected degrees come from the height alone, so the width must
  // not change the vertical field.
  EXPECT_NEAR(ComputePerspective(lens, 640, c.Height).FieldOfView, c.Degrees, 1e-4);
}

// Expected angle is 2·atan(half height / (FocalLength·SceneScale·PixelsPerMillimetre)); scene
// scale 5 turns the 50 mm lens into 250 mm.
INSTANTIATE_TEST_SUITE_P(
    Lenses, FieldOfViewTest,
    ::testing::Values(TFovCase{50, 1, 480, 2 * std::atan(240 / (50 * PixelsPerMillimetre)) * 180 / Pi},  // default lens
                      TFovCase{50, 5, 480,
                               2 * std::atan(240 / (250 * PixelsPerMillimetre)) * 180 / Pi},  // camera reset
                      TFovCase{63.5, 1, 480, 90.0},  // half height = lens: 63.5 mm at 96 pixels per inch is 240 pixels
                      TFovCase{50, 5, 960, 2 * std::atan(480 / (250 * PixelsPerMillimetre)) * 180 / Pi}));

// A point at the edge of the view maps to the edge of clip space; the far plane lies DepthOfView
// beyond the target.
TEST(ComputePerspective, MapsViewEdgesAndDepthRange) {
  TLens lens;
  lens.FocalLength = 50;
  lens.SceneScale = 5;
  lens.DepthOfView = 100;
  lens.TargetDistance = 10;
  const TPerspective p = ComputePerspective(lens, 640, 480);
  EXPECT_DOUBLE_EQ(p.Aspect, 640.0 / 480);
  // Far is TargetDistance plus DepthOfView: 10 + 100 = 110.
  EXPECT_DOUBLE_EQ(p.Far, 110);
  EXPECT_GT(p.Near, 0);
  EXPECT_LT(p.Near, 0.1);

  const double t = 240 / (250 * PixelsPerMillimetre);  // tan(fov / 2)
  // Divides by w to reach normalised coordinates, but keeps w in the fourth slot so the depth in
  // front of the eye can be checked too.
  auto ndc = [&](double AX, double AY, double AZ) {
    const TVector c = VectorTransform(PointMake(float(AX), float(AY), float(AZ)), p.Matrix);
    return TVector{{c[0] / c[3], c[1] / c[3], c[2] / c[3], c[3]}};
  };
  // At depth 2 the top edge is at height 2·t, since height over depth is tan(fov / 2).
  const TVector top = ndc(0, 2 * t, -2);
  EXPECT_NEAR(top[1], 1, 1e-5);
  EXPECT_NEAR(top[3], 2, 1e-6);  // w is the distance in front of the eye
  const TVector right = ndc(2 * t * p.Aspect, 0, -2);
  EXPECT_NEAR(right[0], 1, 1e-5);
  // The near plane must map to -1 and the far plane to +1, the OpenGL depth range.
  EXPECT_NEAR(ndc(0, 0, -p.Near)[2], -1, 1e-4);
  EXPECT_NEAR(ndc(0, 0, -p.Far)[2], 1, 1e-4);

  // The bias scales Near directly: a bias of 2 doubles it.
  lens.NearPlaneBias = 2;
  EXPECT_DOUBLE_EQ(ComputePerspective(lens, 640, 480).Near, 2 * p.Near);
  // Even an enormous bias must leave Near below Far.
  lens.NearPlaneBias = 1e9f;
  const TPerspective huge = ComputePerspective(lens, 640, 480);
  EXPECT_LT(huge.Near, huge.Far);
}

// Zero focal length and view size with negative depths: the aspect falls back to 1, and the planes
// and matrix must stay ordered and finite.
TEST(ComputePerspective, ClampsDegenerateInput) {
  TLens lens;
  lens.FocalLength = 0;
  lens.DepthOfView = -1;
  lens.TargetDistance = -5;
  lens.NearPlaneBias = 0;
  const TPerspective p = ComputePerspective(lens, 0, 0);
  EXPECT_DOUBLE_EQ(p.Aspect, 1);
  EXPECT_GT(p.Far, p.Near);
  EXPECT_GT(p.Near, 0);
  EXPECT_LT(p.FieldOfView, 180);
  for (const auto& row : p.Matrix.M)
    for (float v : row) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
