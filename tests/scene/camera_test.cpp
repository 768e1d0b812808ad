/*
 * Tests for the scene camera: how it tracks a target object, the view matrix it builds, orbiting
 * and zooming around the target, and its default settings. A fixture puts a dummy cube in a fresh
 * scene and points a camera at it. Parameterised suites feed tables of positions into view and
 * orbit checks. Distances are computed in double, and vectors are compared component by component
 * within a shared tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene_test_support.h"

namespace {

// The float results pass through matrix products and trigonometry, so exact comparison would fail
// on rounding.
constexpr float Tolerance = 1e-4f;

void ExpectNear(const TVector& AActual, const TVector& AExpected) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(AActual[c], AExpected[c], Tolerance) << "component " << c;
}

// The sum is taken in double so that its own rounding stays well below Tolerance in the 5-unit
// distance checks.
double Distance(const TVector& AFrom, const TVector& ATo) {
  return std::sqrt(double(AFrom[0] - ATo[0]) * (AFrom[0] - ATo[0]) + double(AFrom[1] - ATo[1]) * (AFrom[1] - ATo[1]) +
                   double(AFrom[2] - ATo[2]) * (AFrom[2] - ATo[2]));
}

// Each test gets its own scene. The TOwnedPtr frees the scene together with the cube and the
// camera, which the scene's roots own.
class CameraWithTarget : public ::testing::Test {
protected:
  void SetUp() override {
    Target = Scene->Objects()->AddNewChild<TGLDummyCube>();
    Camera = Scene->Cameras()->AddNewChild<TGLCamera>();
    Camera->SetTargetObject(Target);
  }
  TOwnedPtr<TGLScene> Scene{new TGLScene(nullptr)};
  TGLDummyCube* Target = nullptr;
  TGLCamera* Camera = nullptr;
};

TEST_F(CameraWithTarget, ForgetsAFreedTarget) {
  EXPECT_EQ(Camera->TargetObject(), Target);
  // Freeing the children frees the target. The camera must clear its pointer by itself, so
  // TargetObject reads null rather than dangling.
  Scene->Objects()->DeleteChildren();
  EXPECT_EQ(Camera->TargetObject(), nullptr);
  // Without target it looks along -Z from its position.
  Camera->SetPosition(1, 2, 3);
  // With no target, the view is the pure translation by the negated position: (1, 2, 3) gives (-1,
  // -2, -3).
  EXPECT_EQ(Camera->ViewMatrix(), CreateTranslationMatrix(-1, -2, -3));
}

// Freeing the old target after retargeting must leave the new one in place. This shows the camera
// stops listening to the old target when it switches.
TEST_F(CameraWithTarget, ANewTargetEndsTheOldOnesRegistration) {
  auto* other = Scene->Objects()->AddNewChild<TGLDummyCube>();
  Camera->SetTargetObject(other);
  Target->Free();
  EXPECT_EQ(Camera->TargetObject(), other);
}

// The view matrix takes the camera to the origin, the target onto -Z at its distance, and keeps
// +Y pointing up on the screen.
struct TViewCase {
  const char* Name;
  TVector Camera, Target;
};

// Example: ResetPosition puts the camera at (2, 6, 8) and the target at (2, 0, 0). The distance is
// sqrt(36 + 64) = 10, so the target must land at (0, 0, -10). StraightAbove looks straight down
// and must still give an orthonormal matrix.
const TViewCase ViewCases[] = {
    {"OnTheZAxis", PointMake(0, 0, 5), PointMake(0, 0, 0)},
    {"ResetPosition", PointMake(2, 6, 8), PointMake(2, 0, 0)},
    {"FromBelowAndBehind", PointMake(-3, -1, -4), PointMake(1, 2, 0.5f)},
    {"StraightAbove", PointMake(1, 7, 0), PointMake(1, 0, 0)},
};

class CameraView : public ::testing::TestWithParam<TViewCase> {};

TEST_P(CameraView, LooksFromThePositionAtTheTarget) {
  const TViewCase& t = GetParam();
  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  auto* target = scene->Objects()->AddNewChild<TGLDummyCube>();
  target->SetPosition(t.Target[0], t.Target[1], t.Target[2]);
  auto* camera = scene->Cameras()->AddNewChild<TGLCamera>();
  camera->SetPosition(t.Camera[0], t.Camera[1], t.Camera[2]);
  camera->SetTargetObject(target);
  const TMatrix v = camera->ViewMatrix();
  const double d = Distance(t.Camera, t.Target);
  ExpectNear(VectorTransform(t.Camera, v), PointMake(0, 0, 0));
  ExpectNear(VectorTransform(t.Target, v), PointMake(0, 0, static_cast<float>(-d)));
  // Orthonormal rotation, column 3 = (0, 0, 0, 1).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double dot = 0;
      // Summing over the row index k takes the dot product of columns i and j of the 3x3 part,
      // which must be 1 on the diagonal and 0 elsewhere.
      for (int k = 0; k < 3; ++k) dot += double(v.M[k][i]) * v.M[k][j];
      EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-6) << i << "," << j;
    }
  // A last column of (0, 0, 0, 1) means the matrix is affine, with the translation in the bottom
  // row.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(v.M[r][3], r == 3 ? 1.0f : 0.0f);
  // World up stays up on the screen: a point above the target has eye y >= the target's.
  const TVector above = VectorTransform(PointMake(t.Target[0], t.Target[1] + 1, t.Target[2]), v);
  // The target maps to eye y = 0, so the point one unit above it must not fall below that,
  // allowing for rounding.
  EXPECT_GE(above[1], -Tolerance);
  // The view's x axis is horizontal.
  EXPECT_NEAR(v.M[1][0], 0.0f, Tolerance);
}

// The generator names each instance after its case, so a failure reports, for example,
// StraightAbove.
INSTANTIATE_TEST_SUITE_P(Cases, CameraView, ::testing::ValuesIn(ViewCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Orbiting from (0, 0, 5) around a target at the origin.
struct TOrbitCase {
  const char* Name;
  float Pitch, Turn;
  TVector Position;
};

// Pitch and Turn are in degrees. PitchUp by 30 gives y = 5 sin 30 = 2.5 and z = 5 cos 30 ≈
// 4.330127. A pitch of 120 stops at 89.9 degrees instead of passing over the pole.
const TOrbitCase OrbitCases[] = {
    {"TurnToPlusX", 0, 90, PointMake(5, 0, 0)},
    {"TurnBack", 0, -90, PointMake(-5, 0, 0)},
    {"PitchUp", 30, 0, PointMake(0, 2.5f, 4.330127f)},
    {"PitchDown", -30, 0, PointMake(0, -2.5f, 4.330127f)},
    {"PitchStopsShortOfThePole", 120, 0,
     PointMake(0, static_cast<float>(5 * std::sin(89.9 * M_PI / 180)),
               static_cast<float>(5 * std::cos(89.9 * M_PI / 180)))},
};

class CameraOrbit : public ::testing::TestWithParam<TOrbitCase> {};

TEST_P(CameraOrbit, MoveAroundTargetKeepsTheDistance) {
  TOwnedPtr<TGLScene> scene(new TGLScene(nullptr));
  auto* target = scene->Objects()->AddNewChild<TGLDummyCube>();
  // The camera root is moved, so the camera's local position is not its absolute one.
  scene->Cameras()->SetPosition(0, 0, 1);
  auto* camera = scene->Cameras()->AddNewChild<TGLCamera>();
  camera->SetPosition(0, 0, 4);
  camera->SetTargetObject(target);
  camera->MoveAroundTarget(GetParam().Pitch, GetParam().Turn);
  ExpectNear(camera->AbsolutePosition(), GetParam().Position);
  EXPECT_NEAR(Distance(camera->AbsolutePosition(), target->AbsolutePosition()), 5, Tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraOrbit, ::testing::ValuesIn(OrbitCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The offset from the target is (0, 3, 4), with length 5. A factor of 0.5 gives (0, 1.5, 2) and
// then 4 gives (0, 6, 8). Zero, negative and NaN factors leave the position as it is.
TEST_F(CameraWithTarget, AdjustDistanceToTargetScalesTheOffset) {
  Target->SetPosition(1, 0, 0);
  Camera->SetPosition(1, 3, 4);
  Camera->AdjustDistanceToTarget(0.5f);
  ExpectNear(Camera->AbsolutePosition(), PointMake(1, 1.5f, 2));
  Camera->AdjustDistanceToTarget(4);
  ExpectNear(Camera->AbsolutePosition(), PointMake(1, 6, 8));
  for (float bad : {0.0f, -1.0f, NAN}) {
    Camera->AdjustDistanceToTarget(bad);
    ExpectNear(Camera->AbsolutePosition(), PointMake(1, 6, 8));
  }
}

// With no target and no scene, both calls leave the position exactly as set.
TEST(CameraWithoutTarget, OrbitAndZoomChangeNothing) {
  TOwnedPtr<TGLCamera> camera(new TGLCamera(nullptr));
  camera->SetPosition(1, 2, 3);
  camera->MoveAroundTarget(10, 20);
  camera->AdjustDistanceToTarget(0.5f);
  EXPECT_EQ(camera->Position(), PointMake(1, 2, 3));
}

// A NaN scene scale is ignored, so the earlier 5 remains.
TEST(CameraDefaults, SettingsOfANewCamera) {
  TOwnedPtr<TGLCamera> camera(new TGLCamera(nullptr));
  EXPECT_EQ(camera->SceneScale(), 1.0f);
  EXPECT_EQ(camera->DepthOfView(), 100.0f);
  EXPECT_EQ(camera->FocalLength(), 50.0f);
  EXPECT_EQ(camera->NearPlaneBias(), 1.0f);
  EXPECT_EQ(camera->TargetObject(), nullptr);
  camera->SetSceneScale(5);
  camera->SetSceneScale(NAN);
  EXPECT_EQ(camera->SceneScale(), 5.0f);
}

}  // namespace
