/*
 * Implements the coordinates' setters, comparison and binary form. Each setter writes FCoords and
 * then calls NotifyChange, which reaches the owner only through a dynamic_cast to
 * IGLCoordinatesUpdateAble. ReadBinary and WriteBinary build the byte order with shifts, so the
 * result does not depend on the host's byte order.
 */
#include "scene/Coordinates.h"

#include <bit>
#include <cmath>

#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_CLASS(TGLCoordinates3)

void TGLCoordinates3::DeclareProperties(TPropertyList& AList) {
  // The grid edits X, Y and Z; the document keeps the binary block instead.
  auto never = [](const TPersistent*) { return false; };
  AList.Add("X", &TGLCoordinates3::X, &TGLCoordinates3::SetX).Stored(never);
  AList.Add("Y", &TGLCoordinates3::Y, &TGLCoordinates3::SetY).Stored(never);
  AList.Add("Z", &TGLCoordinates3::Z, &TGLCoordinates3::SetZ).Stored(never);
}

TGLCoordinates3::TGLCoordinates3(TPersistent* AOwner, const TVector& AValue, TGLCoordinatesStyle AStyle)
    : FOwner(AOwner), FCoords(AValue), FDefault(AValue), FStyle(AStyle) {}

void TGLCoordinates3::SetVector(const TVector& AValue) {
  FCoords = AValue;
  // With csFree, w stays as given.
  if (FStyle == csPoint) FCoords.V[3] = 1;
  else if (FStyle == csVector) FCoords.V[3] = 0;
  NotifyChange();
}

void TGLCoordinates3::SetCoordinate(int AIndex, float AValue) {
  // Called only from SetX, SetY and SetZ, with the indexes 0 to 2.
  FCoords.V[AIndex] = AValue;
  NotifyChange();
}

bool TGLCoordinates3::Equals(const TVector& AValue) const {
  for (int i = 0; i < 4; ++i) {
    float a = FCoords.V[i], b = AValue.V[i];
    // Because == is used, -0 and +0 count as equal.
    if (!(a == b) && !std::isnan(a) && !std::isnan(b)) return false;
  }
  return true;
}

void TGLCoordinates3::NotifyChange() {
  if (auto* listener = dynamic_cast<IGLCoordinatesUpdateAble*>(FOwner)) listener->CoordinateChanged(this);
}

void TGLCoordinates3::ReadBinary(const uint8_t* AData, size_t ASize) {
  // The size is checked before anything is written, so a refused block leaves FCoords as it was.
  if (ASize != BinarySize) InvalidValueError();
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = 0;
    // Assembling from byte 3 down to byte 0 leaves byte 0 lowest. The bytes 00 00 80 3F give
    // 0x3F800000, which is 1.0f.
    for (int b = 3; b >= 0; --b) bits = (bits << 8) | AData[4 * static_cast<size_t>(i) + static_cast<size_t>(b)];
    FCoords.V[i] = std::bit_cast<float>(bits);
  }
}

std::vector<uint8_t> TGLCoordinates3::WriteBinary() const {
  std::vector<uint8_t> bytes(BinarySize);
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = std::bit_cast<uint32_t>(FCoords.V[i]);
    // Byte b holds bits 8b to 8b+7, the lowest byte first.
    for (int b = 0; b < 4; ++b)
      bytes[4 * static_cast<size_t>(i) + static_cast<size_t>(b)] = static_cast<uint8_t>(bits >> (8 * b));
  }
  return bytes;
}

bool TGLCoordinates3::DiffersFromDefault() const {
  for (int i = 0; i < 4; ++i)
    if (FCoords.V[i] != FDefault.V[i]) return true;
  return false;
}

void TGLCoordinates3::DefineProperties(TFiler& AFiler) {
  TPersistent::DefineProperties(AFiler);
  // The last argument decides whether the block is written.
  AFiler.DefineBinaryProperty(
      "Coordinates", [this](const std::vector<uint8_t>& AData) { ReadBinary(AData); }, [this] { return WriteBinary(); },
      DiffersFromDefault());
}
