#pragma once
// TGLCoordinates3: a four-component value (x, y, z, w) owned by a persistent object and
// reporting every change to it.
//
// The style, fixed at creation, says what happens to w when the whole vector is set: point style
// makes it 1, vector style 0, free style keeps the given w. Setting X, Y or Z stores the value as
// given. Both notify the owner through IGLCoordinatesUpdateAble, when the owner implements it.
// The value is stored as the binary property "Coordinates": 16 bytes, X, Y, Z and W as
// little-endian IEEE singles, written only when it differs from the construction value. A
// stored block of another size is refused, and the value stays as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Persistent.h"
#include "scene/VectorGeometry.h"

class TGLCoordinates3;

// Implemented by the owners of coordinates objects to hear of their changes. A plain interface:
// owners are freed by their own owners, never through it.
class IGLCoordinatesUpdateAble {
public:
  virtual void CoordinateChanged(TGLCoordinates3* Sender) = 0;

protected:
  ~IGLCoordinatesUpdateAble() = default;
};

enum TGLCoordinatesStyle { csPoint, csVector, csFree };

class TGLCoordinates3 : public TPersistent {
  QM_CLASS(TGLCoordinates3, TPersistent)

  // AValue is stored unchanged (no style applied) and is the stored default. Nothing is notified.
  TGLCoordinates3(TPersistent* AOwner, const TVector& AValue, TGLCoordinatesStyle AStyle);

  TPersistent* GetOwner() const override { return FOwner; }
  TGLCoordinatesStyle Style() const { return FStyle; }
  const TVector& AsVector() const { return FCoords; }
  const TVector& DefaultValue() const { return FDefault; }
  float X() const { return FCoords.V[0]; }
  float Y() const { return FCoords.V[1]; }
  float Z() const { return FCoords.V[2]; }
  float W() const { return FCoords.V[3]; }

  // The whole vector: copies the four components, applies the style to w, notifies.
  void SetVector(const TVector& AValue);
  // One component, stored as given (no style, no comparison), then notifies.
  void SetX(float AValue) { SetCoordinate(0, AValue); }
  void SetY(float AValue) { SetCoordinate(1, AValue); }
  void SetZ(float AValue) { SetCoordinate(2, AValue); }

  // Equal when each of the four pairs is equal; a pair with a NaN on either side counts as equal.
  bool Equals(const TVector& AValue) const;

  // The size of the binary form: X, Y, Z and W, four bytes each.
  static constexpr size_t BinarySize = 16;
  // Takes the four values from the binary form (X, Y, Z, W, little-endian). A block of any other
  // size than BinarySize is refused with EReadError "Invalid value for property" (so the
  // document reader names the line) and changes nothing. No style, no notification.
  void ReadBinary(const uint8_t* AData, size_t ASize);
  void ReadBinary(const std::vector<uint8_t>& AData) { ReadBinary(AData.data(), AData.size()); }
  // The 16-byte little-endian form.
  std::vector<uint8_t> WriteBinary() const;
  // Whether any of the four values differs from the construction value (exact comparison;
  // a NaN always differs).
  bool DiffersFromDefault() const;

  // The binary property "Coordinates", written when the value differs from the default.
  void DefineProperties(TFiler& AFiler) override;

  // Tells the owner, when it implements IGLCoordinatesUpdateAble.
  void NotifyChange();

protected:
  ~TGLCoordinates3() override = default;

private:
  void SetCoordinate(int AIndex, float AValue);

  TPersistent* FOwner;
  TVector FCoords;
  TVector FDefault;
  TGLCoordinatesStyle FStyle;
};
