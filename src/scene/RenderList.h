#pragma once
// What one traversal of a scene collects for the renderer: every shape instance it reached,
// grouped by shape kind, with its eye-space placement and colour, and the light.
//
// The traversal (no OpenGL) fills it; the OpenGL renderer draws each kind with one instanced
// draw call. Instances hold the affine part of the row-vector model-view matrix (rows 0..3,
// columns 0..2; column 3 is (0, 0, 0, 1)) that maps the kind's unit shape into eye space.
#include <cstddef>
#include <cstdint>
#include <vector>

enum class TShapeKind : uint8_t {
  // The three-sided cone of height 1 and base radius 1 centred on its origin: axis +Y, apex at
  // y = +0.5, base at y = -0.5 with its corners at angles -Z, then 120 degrees toward +X and -X.
  skCone3,
  // The cube of edge 1 centred on its origin.
  skCube,
  // The segment from (0, 0, 0) to (1, 0, 0), drawn as a line.
  skSegment,
};
inline constexpr int ShapeKindCount = 3;

struct TShapeInstance {
  float M[4][3];  // rows 0..2: the images of the unit axes; row 3: the image of the origin
  uint32_t Rgba;  // colour, 8 bits per channel: R in the lowest byte
};

struct TRenderList {
  std::vector<TShapeInstance> Instances[ShapeKindCount];
  // The light's position in eye space, when the scene has a light.
  bool HasLight = false;
  float LightEyePosition[3] = {0, 0, 0};

  void Clear() {
    for (auto& v : Instances) v.clear();  // keeps the capacity for the next frame
    HasLight = false;
  }
  size_t InstanceCount() const {
    size_t n = 0;
    for (const auto& v : Instances) n += v.size();
    return n;
  }
};

constexpr uint32_t PackRgba(float r, float g, float b, float a) {
  auto channel = [](float v) -> uint32_t {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint32_t>(v * 255.0f + 0.5f);
  };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
}
