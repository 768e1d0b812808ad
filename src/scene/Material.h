#pragma once
// Colours and the material of a shape: the front face's diffuse colour is what the renderer
// paints a shape with.
#include <cstdint>

#include "scene/RenderList.h"
#include "scene/VectorGeometry.h"

// An RGBA colour of four Singles. It keeps the packed 8-bit form as well, so that the traversal
// copies one word per shape instead of converting four floats.
class TGLColor {
public:
  constexpr TGLColor() = default;
  constexpr TGLColor(float ARed, float AGreen, float ABlue, float AAlpha) { SetColor(ARed, AGreen, ABlue, AAlpha); }

  constexpr void SetColor(float ARed, float AGreen, float ABlue, float AAlpha) {
    FColor = VectorMake(ARed, AGreen, ABlue, AAlpha);
    FRgba = PackRgba(ARed, AGreen, ABlue, AAlpha);
  }
  constexpr const TVector& Color() const { return FColor; }
  constexpr float Red() const { return FColor.V[0]; }
  constexpr float Green() const { return FColor.V[1]; }
  constexpr float Blue() const { return FColor.V[2]; }
  constexpr float Alpha() const { return FColor.V[3]; }
  // The colour as PackRgba gives it.
  constexpr uint32_t Rgba() const { return FRgba; }

private:
  TVector FColor = VectorMake(1, 1, 1, 1);
  uint32_t FRgba = PackRgba(1, 1, 1, 1);
};

// The colours of one side of the faces.
class TGLFaceProperties {
public:
  TGLColor& Diffuse() { return FDiffuse; }
  const TGLColor& Diffuse() const { return FDiffuse; }

private:
  // A light grey, so that a shape nobody coloured is still seen under the light.
  TGLColor FDiffuse{0.8f, 0.8f, 0.8f, 1.0f};
};

class TGLMaterial {
public:
  TGLFaceProperties& FrontProperties() { return FFront; }
  const TGLFaceProperties& FrontProperties() const { return FFront; }

private:
  TGLFaceProperties FFront;
};
