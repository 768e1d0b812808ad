#pragma once
// The four elementary maps. Lambda interpolates their parameters, never their matrices: the
// contraction factor and the scale factors run from 1 to their values, the translation and the
// rotation angle from 0 to theirs. Each owns one coordinates object and hears of its changes.
//
// A Single setter (Factor, Angle) acts only when the new value differs from the stored one in an
// ordered comparison: an equal value, or a NaN on either side, changes and signals nothing.
// A coordinates setter (Point, Translation, Axis, Scale) copies the four numbers of the given
// object unless they compare equal; the owned object applies its style and notifies.
#include "engine/Transformation.h"
#include "scene/Coordinates.h"

// What the four maps share: one coordinates object, created with the map and freed with it,
// whose every change marks the map changed. Not a class of its own for the class registry:
// the four are registered as direct descendants of TTransformation.
class TCoordinatesTransformation : public TTransformation, public IGLCoordinatesUpdateAble {
public:
  // Calls Changed.
  void CoordinateChanged(TGLCoordinates3* Sender) final;

protected:
  // Creates the coordinates object with this map as its owner, AValue (stored unchanged, no
  // notification) and AStyle, then calls Changed so that the matrix starts stale.
  TCoordinatesTransformation(TComponent* AOwner, const TVector& AValue, TGLCoordinatesStyle AStyle);
  // Frees the coordinates object.
  ~TCoordinatesTransformation() override;

  TGLCoordinates3* Coordinates() const { return FCoordinates.get(); }
  // The store of a coordinates setter: copies the four numbers of AValue unless they compare
  // equal (nothing for nil); the owned object applies its style and notifies.
  void AssignCoordinates(const TGLCoordinates3* AValue);

private:
  TOwnedPtr<TGLCoordinates3> FCoordinates;
};

// Contraction towards Point by Factor: p' = f·p + (1 - f)·Point, f = lambda·Factor + 1 - lambda.
class TPointContraction : public TCoordinatesTransformation {
  QM_CLASS(TPointContraction, TTransformation)

  // Point (0, 0, 0, 1), Factor 1.
  explicit TPointContraction(TComponent* AOwner);
  // Point set from APoint as a whole vector (so its w becomes 1), Factor stored as given.
  static TPointContraction* CreateWith(TComponent* AOwner, const TVector& APoint, float AFactor);

  TGLCoordinates3* Point() const { return Coordinates(); }
  void SetPoint(TGLCoordinates3* AValue);
  float Factor() const { return FFactor; }
  void SetFactor(float AValue);

protected:
  ~TPointContraction() override = default;
  void DoComputeMatrix(TMatrix& AMatrix, float ALambda) const override;

private:
  float FFactor = 1;
};

// p' = p + lambda·Translation.
class TTranslation : public TCoordinatesTransformation {
  QM_CLASS(TTranslation, TTransformation)

  // Translation (0, 0, 0, 0).
  explicit TTranslation(TComponent* AOwner);

  TGLCoordinates3* Translation() const { return Coordinates(); }
  void SetTranslation(TGLCoordinates3* AValue);

protected:
  ~TTranslation() override = default;
  void DoComputeMatrix(TMatrix& AMatrix, float ALambda) const override;
};

// Rotation by lambda·Angle degrees about Axis through the origin (normalised in every
// computation; seen from the axis' tip, a positive angle turns clockwise). An Axis of length
// zero has no direction and gives the identity.
class TRotation : public TCoordinatesTransformation {
  QM_CLASS(TRotation, TTransformation)

  // Axis (0, 0, 1, 0), Angle 0.
  explicit TRotation(TComponent* AOwner);

  TGLCoordinates3* Axis() const { return Coordinates(); }
  void SetAxis(TGLCoordinates3* AValue);
  float Angle() const { return FAngle; }
  void SetAngle(float AValue);

protected:
  ~TRotation() override = default;
  void DoComputeMatrix(TMatrix& AMatrix, float ALambda) const override;

private:
  float FAngle = 0;
};

// Scaling about the origin by (1 - lambda) + lambda·Scale along x, y and z.
class TScaling : public TCoordinatesTransformation {
  QM_CLASS(TScaling, TTransformation)

  // Scale (1, 1, 1, 0).
  explicit TScaling(TComponent* AOwner);

  TGLCoordinates3* Scale() const { return Coordinates(); }
  void SetScale(TGLCoordinates3* AValue);

protected:
  ~TScaling() override = default;
  void DoComputeMatrix(TMatrix& AMatrix, float ALambda) const override;
};
