#pragma once
// The fractal objects of the program's default document, built in code: eight point
// contractions towards the corners of a regular tetrahedron of edge 1 (by 1/2 and by 1/3), the
// IFSs SierpinskiContractToHalf and SierpinskiContractToThird, one scene buffer factory, one
// uniform selector, and the fractals MixedSierpinski (V = 5, both IFSs) and Sierpinski (V = 1,
// the first IFS), in the default document's creation order.
#include <bit>
#include <cstdint>

#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/Selectors.h"
#include "engine/VVariableFractal.h"
#include "platform/DataModule.h"

namespace fractal_test {

struct TDefaultDocument {
  TDefaultDocument() : Root(new TDataModule(nullptr)) {
    const float h = std::bit_cast<float>(0xBE5105ECu);  // the base's height, -0.2041
    const TVector corners[4] = {
        VectorMake(0, std::bit_cast<float>(0x3F1CC471u), 0),                         // top
        VectorMake(0, h, std::bit_cast<float>(0xBF13CD3Au)),                          // back
        VectorMake(-0.5f, h, std::bit_cast<float>(0x3E93CD3Au)),                      // left
        VectorMake(0.5f, h, std::bit_cast<float>(0x3E93CD3Au)),                       // right
    };
    const float factors[2] = {0.5f, std::bit_cast<float>(0x3EAAAAABu)};
    TIFS* ifss[2];
    for (int k = 0; k < 2; ++k) {
      std::vector<TTransformation*> maps;
      for (const TVector& c : corners) maps.push_back(TPointContraction::CreateWith(Root.get(), c, factors[k]));
      ifss[k] = TIFS::CreateWith(Root.get(), maps);
    }
    Factory = new T3DGLSceneBufferFactory(Root.get());
    Factory->SetName("Default3DGLSceneBufFactory");
    Selector = new TIIDUniformSelector(Root.get());
    Selector->SetName("UniformIID");
    Mixed = TVVariableFractal::CreateWith(Root.get(), 5, Factory, {ifss[0], ifss[1]}, Selector, Selector);
    Mixed->SetName("MixedSierpinski");
    Sierpinski = TVVariableFractal::CreateWith(Root.get(), 1, Factory, {ifss[0]}, Selector, Selector);
    Sierpinski->SetName("Sierpinski");
  }

  TOwnedPtr<TDataModule> Root;
  T3DGLSceneBufferFactory* Factory = nullptr;
  TIIDUniformSelector* Selector = nullptr;
  TVVariableFractal* Mixed = nullptr;
  TVVariableFractal* Sierpinski = nullptr;
};

}  // namespace fractal_test
