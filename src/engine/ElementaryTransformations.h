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

// Contraction towards Point by Factor: p' = f·p + (1 - f)·Point, f = lambda·Factor + 1 - lambda.
class TPointContraction : public TTransformation, public IGLCoordinatesUpdateAble {
  QM_CLASS(TPointContraction, TTransformation)

  // Point (0, 0, 0, 1), Factor 1.
  explicit TPointContraction(TComponent* AOwner);
  // Point set from APoint as a whole vector (so its w becomes 1), Factor stored as given.
  static TPointContraction* CreateWith(TComponent* AOwner, const TVector& APoint, float AFactor);

  TGLCoordinates3* Point() const { return FPoint; }
  void SetPoint(TGLCoordinates3* Value);
  float Factor() const { return FFactor; }
  void SetFactor(float Value);

  void CoordinateChanged(TGLCoordinates3* Sender) override;

protected:
  ~TPointContraction() override;
  void DoComputeMatrix(TMatrix& M, float Lambda) const override;

private:
  float FFactor = 1;
  TGLCoordinates3* FPoint = nullptr;
};

// p' = p + lambda·Translation.
class TTranslation : public TTransformation, public IGLCoordinatesUpdateAble {
  QM_CLASS(TTranslation, TTransformation)

  // Translation (0, 0, 0, 0).
  explicit TTranslation(TComponent* AOwner);

  TGLCoordinates3* Translation() const { return FTranslation; }
  void SetTranslation(TGLCoordinates3* Value);

  void CoordinateChanged(TGLCoordinates3* Sender) override;

protected:
  ~TTranslation() override;
  void DoComputeMatrix(TMatrix& M, float Lambda) const override;

private:
  TGLCoordinates3* FTranslation = nullptr;
};

// Rotation by lambda·Angle degrees about Axis through the origin (normalised in every
// computation; seen from the axis' tip, a positive angle turns clockwise). An Axis of length
// zero has no direction and gives the identity.
class TRotation : public TTransformation, public IGLCoordinatesUpdateAble {
  QM_CLASS(TRotation, TTransformation)

  // Axis (0, 0, 1, 0), Angle 0.
  explicit TRotation(TComponent* AOwner);

  TGLCoordinates3* Axis() const { return FAxis; }
  void SetAxis(TGLCoordinates3* Value);
  float Angle() const { return FAngle; }
  void SetAngle(float Value);

  void CoordinateChanged(TGLCoordinates3* Sender) override;

protected:
  ~TRotation() override;
  void DoComputeMatrix(TMatrix& M, float Lambda) const override;

private:
  float FAngle = 0;
  TGLCoordinates3* FAxis = nullptr;
};

// Scaling about the origin by (1 - lambda) + lambda·Scale along x, y and z.
class TScaling : public TTransformation, public IGLCoordinatesUpdateAble {
  QM_CLASS(TScaling, TTransformation)

  // Scale (1, 1, 1, 0).
  explicit TScaling(TComponent* AOwner);

  TGLCoordinates3* Scale() const { return FScale; }
  void SetScale(TGLCoordinates3* Value);

  void CoordinateChanged(TGLCoordinates3* Sender) override;

protected:
  ~TScaling() override;
  void DoComputeMatrix(TMatrix& M, float Lambda) const override;

private:
  TGLCoordinates3* FScale = nullptr;
};
