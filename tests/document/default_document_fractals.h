#pragma once
// The program's default document, with its fractals MixedSierpinski (V = 5, both IFSs) and
// Sierpinski (V = 1, the first IFS) and their shared scene buffer factory at hand.
#include <string_view>

#include "document/DefaultDocument.h"
#include "engine/SceneBuffer.h"
#include "engine/VVariableFractal.h"
#include "platform/DataModule.h"

struct TDefaultDocumentFractals {
  template <class T>
  T* Find(std::string_view AName) const {
    return static_cast<T*>(Root->FindComponent(AName));
  }

  TOwnedPtr<TDataModule> Root{BuildDefaultDocument()};
  T3DGLSceneBufferFactory* Factory = Find<T3DGLSceneBufferFactory>("Default3DGLSceneBufFactory");
  TVVariableFractal* Mixed = Find<TVVariableFractal>("MixedSierpinski");
  TVVariableFractal* Sierpinski = Find<TVVariableFractal>("Sierpinski");
};
