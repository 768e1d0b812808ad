/*
 * Builds the built-in document. It holds eight point contractions toward four tetrahedron
 * vertices, with two factors, grouped into two four-map IFSs. A buffer factory and a uniform
 * selector are shared by two fractals. Every part is owned by one root, and the owning pointer
 * frees the whole tree if any construction throws.
 */
#include "document/DefaultDocument.h"

#include <bit>
#include <cstdint>

#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/Selectors.h"
#include "engine/VVariableFractal.h"
#include "platform/DataModule.h"

namespace {

// Reinterprets a 32-bit pattern as a float at compile time, so the constants take their Single
// values bit for bit, without rounding from decimal text.
constexpr float Bits(uint32_t APattern) { return std::bit_cast<float>(APattern); }

// The vertices of a regular tetrahedron of edge 1 around the origin, as exact Single values.
constexpr TVector kTop = VectorMake(0, Bits(0x3F1CC471), 0, 0);
// kBack, kLeft and kRight share one y pattern, and kLeft and kRight share their z pattern,
// differing only in the sign of x.
constexpr TVector kBack = VectorMake(0, Bits(0xBE5105EC), Bits(0xBF13CD3A), 0);
constexpr TVector kLeft = VectorMake(-0.5f, Bits(0xBE5105EC), Bits(0x3E93CD3A), 0);
constexpr TVector kRight = VectorMake(0.5f, Bits(0xBE5105EC), Bits(0x3E93CD3A), 0);
constexpr float kHalf = Bits(0x3F000000);
constexpr float kThird = Bits(0x3EAAAAAB);

// Returns the same pointer it names, so creation and naming fit in one expression.
template <class T>
T* Named(T* AComponent, const char* AName) {
  AComponent->SetName(AName);
  return AComponent;
}

}  // namespace

TDataModule* BuildDefaultDocument() {
  // Until release, a throw in any later step frees the root and everything it owns.
  TOwnedPtr<TDataModule> document(new TDataModule(nullptr));
  TDataModule* root = document.get();
  auto contraction = [root](const char* AName, const TVector& APoint, float AFactor) {
    return Named(TPointContraction::CreateWith(root, APoint, AFactor), AName);
  };
  TTransformation* topHalf = contraction("ContractTopToHalf", kTop, kHalf);
  TTransformation* backHalf = contraction("ContractBackToHalf", kBack, kHalf);
  TTransformation* leftHalf = contraction("ContractLeftToHalf", kLeft, kHalf);
  TTransformation* rightHalf = contraction("ContractRightToHalf", kRight, kHalf);
  TTransformation* topThird = contraction("ContractTopToThird", kTop, kThird);
  TTransformation* backThird = contraction("ContractBackToThird", kBack, kThird);
  TTransformation* leftThird = contraction("ContractLeftToThird", kLeft, kThird);
  TTransformation* rightThird = contraction("ContractRightToThird", kRight, kThird);
  // Both IFSs list their maps in the same order: top, back, left, right.
  TIFS* half = Named(TIFS::CreateWith(root, {topHalf, backHalf, leftHalf, rightHalf}), "SierpinskiContractToHalf");
  TIFS* third =
      Named(TIFS::CreateWith(root, {topThird, backThird, leftThird, rightThird}), "SierpinskiContractToThird");
  // The single factory and selector are shared by both fractals; the selector is passed for both
  // selector arguments.
  auto* factory = Named(new T3DGLSceneBufferFactory(root), "Default3DGLSceneBufFactory");
  auto* uniform = Named(new TIIDUniformSelector(root), "UniformIID");
  Named(TVVariableFractal::CreateWith(root, 5, factory, {half, third}, uniform, uniform), "MixedSierpinski");
  Named(TVVariableFractal::CreateWith(root, 1, factory, {half}, uniform, uniform), "Sierpinski");
  // Ownership passes to the caller only after every part was created.
  return document.release();
}
