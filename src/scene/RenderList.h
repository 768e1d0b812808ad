#pragma once
// What a traversal of a scene collects for the renderer: every shape instance it reached,
// grouped by shape kind, with its placement and colour, and the light; or, for a walk taken a
// batch at a time (TSceneRenderWalk), one batch of those instances with the frame's light.
//
// The traversal (no OpenGL) fills it; the OpenGL renderer draws it. Instances hold the affine
// part of the row-vector matrix (rows 0..3, columns 0..2; column 3 is (0, 0, 0, 1)) that maps
// the kind's unit shape into the space the list was collected in: eye space when collected
// through a camera's view, world space when collected for a viewer, which then applies the
// camera's view while drawing, so that a list holding a whole frame serves every camera
// position.
//
// Revision tells lists apart for whoever keeps a copy of one (the renderer keeps the uploaded
// instances): every list gets a revision of its own when made and a new one when cleared.
// Whoever changes the instances of a list without clearing it calls Touch.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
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
static_assert(sizeof(TShapeInstance) == 13 * sizeof(float), "a record is the 12 floats and the colour, unpadded");

// An allocator whose vectors leave an element made without arguments uninitialised, so that
// the traversal can append a record and write it in place, once.
template <class T>
struct TUninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TUninitialisedAllocator<U>;
  };
  TUninitialisedAllocator() = default;
  template <class U>
  TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* APointer) noexcept {
    ::new (static_cast<void*>(APointer)) U;
  }
  template <class U, class... A>
  void construct(U* APointer, A&&... AArgs) {
    ::new (static_cast<void*>(APointer)) U(std::forward<A>(AArgs)...);
  }
};

using TShapeInstances = std::vector<TShapeInstance, TUninitialisedAllocator<TShapeInstance>>;

// A revision no list had before (one thread: the GUI thread).
inline uint64_t NewRenderListRevision() {
  static uint64_t last = 0;
  return ++last;
}

struct TRenderList {
  TShapeInstances Instances[ShapeKindCount];
  // The light's position in the list's space, when the scene has a light.
  bool HasLight = false;
  float LightPosition[3] = {0, 0, 0};
  uint64_t Revision = NewRenderListRevision();

  void Clear() {
    for (auto& v : Instances) v.clear();  // keeps the capacity for the next frame or batch
    HasLight = false;
    Touch();
  }
  void Touch() { Revision = NewRenderListRevision(); }
  size_t InstanceCount() const {
    size_t n = 0;
    for (const auto& v : Instances) n += v.size();
    return n;
  }
};

constexpr uint32_t PackRgba(float ARed, float AGreen, float ABlue, float AAlpha) {
  auto channel = [](float AValue) -> uint32_t {
    AValue = AValue < 0 ? 0 : (AValue > 1 ? 1 : AValue);
    // AValue is not negative here, so truncating AValue * 255 + 0.5 rounds to nearest.
    return static_cast<uint32_t>(AValue * 255.0f + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
  };
  return channel(ARed) | (channel(AGreen) << 8) | (channel(ABlue) << 16) | (channel(AAlpha) << 24);
}
