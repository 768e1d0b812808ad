/*
 * Implements the camera's properties, its view matrix and the moves that orbit or approach the
 * target. Positions are read in world space through AbsolutePosition and worked in double
 * precision. ViewMatrix builds an orthonormal basis from the eye toward the target.
 * MoveAroundTarget and AdjustDistanceToTarget compute a new world position and pass it to
 * SetAbsolutePosition, which maps it into the parent's space before calling SetPosition.
 */
#include "scene/Camera.h"

#include <cmath>

#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TGLCamera)

void TGLCamera::DeclareProperties(TPropertyList& AList) {
  AList.Add("TargetObject", &TGLCamera::TargetObject, &TGLCamera::SetTargetObject);
  AList.Add("SceneScale", &TGLCamera::SceneScale, &TGLCamera::SetSceneScale).DefaultSingle(1.0f);
  AList.Add("DepthOfView", &TGLCamera::DepthOfView, &TGLCamera::SetDepthOfView).DefaultSingle(100.0f);
  AList.Add("FocalLength", &TGLCamera::FocalLength, &TGLCamera::SetFocalLength).DefaultSingle(50.0f);
  AList.Add("NearPlaneBias", &TGLCamera::NearPlaneBias, &TGLCamera::SetNearPlaneBias).DefaultSingle(1.0f);
}

namespace {

// Doubles keep the orbit and inversion maths precise; results become floats only where they are
// stored.
struct TVec3 {
  double X, Y, Z;
};
TVec3 operator-(TVec3 ALeft, TVec3 ARight) { return {ALeft.X - ARight.X, ALeft.Y - ARight.Y, ALeft.Z - ARight.Z}; }
TVec3 operator*(TVec3 AVector, double AFactor) {
  return {AVector.X * AFactor, AVector.Y * AFactor, AVector.Z * AFactor};
}
double Dot(TVec3 ALeft, TVec3 ARight) { return ALeft.X * ARight.X + ALeft.Y * ARight.Y + ALeft.Z * ARight.Z; }
TVec3 Cross(TVec3 ALeft, TVec3 ARight) {
  return {ALeft.Y * ARight.Z - ALeft.Z * ARight.Y, ALeft.Z * ARight.X - ALeft.X * ARight.Z,
          ALeft.X * ARight.Y - ALeft.Y * ARight.X};
}
double Length(TVec3 AVector) { return std::sqrt(Dot(AVector, AVector)); }
// Takes x, y and z and drops the fourth component.
TVec3 Vec3(const TVector& AVector) { return {AVector[0], AVector[1], AVector[2]}; }

constexpr double DegToRad = 3.14159265358979323846 / 180.0;
// The elevation an orbit keeps away from the poles, where the view's up direction turns over.
constexpr double MaxElevation = 89.9 * DegToRad;

}  // namespace

void TGLCamera::SetTargetObject(TGLBaseSceneObject* AValue) {
  // Setting the current target again returns here, so no change is notified.
  if (AValue == FTargetObject) return;
  FTargetObject.Set(AValue);
  NotifyChange();
}

void TGLCamera::SetSceneScale(float AValue) {
  if (ChangeSingle(FSceneScale, AValue)) NotifyChange();
}
void TGLCamera::SetDepthOfView(float AValue) {
  if (ChangeSingle(FDepthOfView, AValue)) NotifyChange();
}
void TGLCamera::SetFocalLength(float AValue) {
  if (ChangeSingle(FFocalLength, AValue)) NotifyChange();
}
void TGLCamera::SetNearPlaneBias(float AValue) {
  if (ChangeSingle(FNearPlaneBias, AValue)) NotifyChange();
}

void TGLCamera::ReferenceFreed(TComponent* AComponent) {
  // Notifies only when Forget returns true; the base class still hears of every freed component.
  if (FTargetObject.Forget(AComponent)) NotifyChange();
  Inherited::ReferenceFreed(AComponent);
}

TMatrix TGLCamera::ViewMatrix() const {
  const TVec3 eye = Vec3(AbsolutePosition());
  // The default basis looks along -Z, because back is +Z.
  TVec3 right{1, 0, 0}, up{0, 1, 0}, back{0, 0, 1};
  if (FTargetObject) {
    TVec3 forward = Vec3(FTargetObject->AbsolutePosition()) - eye;
    const double distance = Length(forward);
    // A camera on its target (distance 0), or a NaN or infinite distance, keeps the default basis.
    if (distance > 0 && std::isfinite(distance)) {
      forward = forward * (1 / distance);
      // For forward (0, 0, -1), Cross gives (1, 0, 0), so right is +X, the same as the default.
      TVec3 side = Cross(forward, TVec3{0, 1, 0});
      // For a target straight above, forward (0, 1, 0) crossed with (0, 0, -1) gives (-1, 0, 0),
      // so up = Cross(right, forward) = (0, 0, -1).
      if (Length(side) < 1e-9) side = Cross(forward, TVec3{0, 0, -1});
      right = side * (1 / Length(side));
      // Right and forward are unit length and perpendicular, so up needs no normalising.
      up = Cross(right, forward);
      back = forward * -1;
    }
  }
  TMatrix v = IdentityHmgMatrix;
  const TVec3 axes[3] = {right, up, back};
  for (int c = 0; c < 3; ++c) {
    v.M[0][c] = static_cast<float>(axes[c].X);
    v.M[1][c] = static_cast<float>(axes[c].Y);
    v.M[2][c] = static_cast<float>(axes[c].Z);
    // Column c of row 3 is -axis·eye, which maps the eye to the origin: eye (0, 0, 5) with the
    // default axes gives row 3 = (0, 0, -5).
    v.M[3][c] = static_cast<float>(-Dot(axes[c], eye));
  }
  return v;
}

void TGLCamera::MoveAroundTarget(float APitchDelta, float ATurnDelta) {
  if (!FTargetObject) return;
  const TVec3 target = Vec3(FTargetObject->AbsolutePosition());
  const TVec3 offset = Vec3(AbsolutePosition()) - target;
  const double distance = Length(offset);
  if (!(distance > 0) || !std::isfinite(distance)) return;
  // The clamp keeps asin defined when rounding pushes the ratio just past ±1. atan2(X, Z) puts
  // azimuth 0 on +Z: offset (0, 0, 10) gives elevation 0 and azimuth 0, and a 90 degree turn puts
  // the camera at target + (10, 0, 0).
  double elevation = std::asin(std::fmax(-1.0, std::fmin(1.0, offset.Y / distance)));
  double azimuth = std::atan2(offset.X, offset.Z);
  // The result is clamped even for a zero pitch delta, so a camera exactly above the target moves
  // down to 89.9 degrees.
  elevation = std::fmax(-MaxElevation, std::fmin(MaxElevation, elevation + APitchDelta * DegToRad));
  azimuth += ATurnDelta * DegToRad;
  // Since sin² + cos² = 1, the new offset keeps the old distance.
  const double horizontal = distance * std::cos(elevation);
  SetAbsolutePosition(target.X + horizontal * std::sin(azimuth), target.Y + distance * std::sin(elevation),
                      target.Z + horizontal * std::cos(azimuth));
}

void TGLCamera::AdjustDistanceToTarget(float AFactor) {
  if (!FTargetObject || !(AFactor > 0) || !std::isfinite(AFactor)) return;
  const TVec3 target = Vec3(FTargetObject->AbsolutePosition());
  // Offset (0, 0, 10) with factor 0.5 becomes (0, 0, 5). A camera on its target stays there.
  const TVec3 offset = (Vec3(AbsolutePosition()) - target) * AFactor;
  SetAbsolutePosition(target.X + offset.X, target.Y + offset.Y, target.Z + offset.Z);
}

void TGLCamera::SetAbsolutePosition(double AX, double AY, double AZ) {
  // Without a parent, the absolute position is the local position.
  if (!Parent()) {
    SetPosition(static_cast<float>(AX), static_cast<float>(AY), static_cast<float>(AZ));
    return;
  }
  // local = (absolute - t) · A^-1, where the parent's absolute matrix has the linear part A and
  // the translation t.
  const TMatrix p = Parent()->AbsoluteMatrix();
  double a[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a[r][c] = p.M[r][c];
  // The determinant of the parent's 3×3 linear part, expanded along row 0.
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  // A singular parent matrix, such as one with a zero scale, leaves the position unchanged.
  if (det == 0 || !std::isfinite(det)) return;
  double inv[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // With cyclic indices, each minor comes out already signed, so inv[r][c] is the cofactor of
      // a[c][r] divided by det: the transposed adjugate over det.
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][c] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
    }
  // Row 3 of the parent matrix is its translation.
  const double d[3] = {AX - p.M[3][0], AY - p.M[3][1], AZ - p.M[3][2]};
  float local[3];
  for (int c = 0; c < 3; ++c) local[c] = static_cast<float>(d[0] * inv[0][c] + d[1] * inv[1][c] + d[2] * inv[2][c]);
  SetPosition(local[0], local[1], local[2]);
}
