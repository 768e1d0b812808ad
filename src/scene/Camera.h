#pragma once
// TGLCamera: the point of view. It looks from its absolute position at its target object's
// absolute position, with +Y up; without a target it looks along -Z. The projection (focal
// length, depth of view, scene scale) is the renderer's to apply.
#include "scene/SceneObject.h"

class TGLCamera : public TGLBaseSceneObject {
  QM_CLASS(TGLCamera, TGLBaseSceneObject)

  explicit TGLCamera(TComponent* AOwner) : TGLBaseSceneObject(AOwner) {}

  // The object the camera looks at; a freed target is forgotten (nullptr).
  TGLBaseSceneObject* TargetObject() const { return FTargetObject.Get(); }
  void SetTargetObject(TGLBaseSceneObject* AValue);

  // Enlarges the image by this factor (1 by default); the renderer applies it in the projection.
  float SceneScale() const { return FSceneScale; }
  void SetSceneScale(float AValue);
  // The distance from the camera beyond which nothing is drawn (100 by default).
  float DepthOfView() const { return FDepthOfView; }
  void SetDepthOfView(float AValue);
  // The focal length that gives the field of view (50 by default).
  float FocalLength() const { return FFocalLength; }
  void SetFocalLength(float AValue);
  // Scales the distance of the near clipping plane (1 by default).
  float NearPlaneBias() const { return FNearPlaneBias; }
  void SetNearPlaneBias(float AValue);

  // The view matrix (row vectors: p_eye = p_world · V): rows 0..2 hold the camera's right, up
  // and back axes as columns, row 3 the translation that puts the camera at the origin. When
  // the target lies straight above or below the camera, -Z serves as up; when the camera sits
  // on the target, it looks along -Z.
  TMatrix ViewMatrix() const;

  // Orbits the camera around its target, keeping its distance: APitchDelta degrees of elevation
  // (positive: upward; the elevation stays within 89.9 degrees of the horizon) and ATurnDelta
  // degrees about the target's vertical axis (positive: counter-clockwise seen from above).
  // Nothing happens without a target or when the camera sits on it.
  void MoveAroundTarget(float APitchDelta, float ATurnDelta);
  // Multiplies the distance to the target by AFactor (below 1 moves closer). Nothing happens
  // without a target, or for a factor that is not above 0.
  void AdjustDistanceToTarget(float AFactor);

protected:
  ~TGLCamera() override = default;
  void ReferenceFreed(TComponent* AComponent) override;

private:
  // Moves the camera so that its absolute position becomes (AX, AY, AZ).
  void SetAbsolutePosition(double AX, double AY, double AZ);

  TComponentReference<TGLBaseSceneObject> FTargetObject{this};
  float FSceneScale = 1.0f;
  float FDepthOfView = 100.0f;
  float FFocalLength = 50.0f;
  float FNearPlaneBias = 1.0f;
};
