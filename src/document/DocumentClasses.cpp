/*
 * Keeps the fixed list of streamable classes in a static built once on first use. The engine list
 * is derived by dropping its first entry, and registration follows the same order.
 */
#include "document/DocumentClasses.h"

#include "engine/Buffer.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/Selectors.h"
#include "engine/Transformation.h"
#include "engine/VVariableFractal.h"
#include "platform/ClassRegistry.h"
#include "platform/DataModule.h"

const std::vector<TClass>& DocumentClassList() {
  // Ancestors come before descendants; the engine list and the object editor rely on this order.
  static const std::vector<TClass> classes = {
      TDataModule::StaticClass(),
      TVVariableFractal::StaticClass(),
      TIFS::StaticClass(),
      TTransformation::StaticClass(),
      TCompoundTransformation::StaticClass(),
      TPointContraction::StaticClass(),
      TTranslation::StaticClass(),
      TRotation::StaticClass(),
      TScaling::StaticClass(),
      TSelector::StaticClass(),
      TIIDUniformSelector::StaticClass(),
      TIIDWeightedSelector::StaticClass(),
      TBufferFactory::StaticClass(),
      T3DGLSceneBufferFactory::StaticClass(),
  };
  return classes;
}

const std::vector<TClass>& EngineClassList() {
  // Drops the first entry, TDataModule, so that class must stay at the front of the full list.
  static const std::vector<TClass> classes(DocumentClassList().begin() + 1, DocumentClassList().end());
  return classes;
}

void RegisterDocumentClasses() { RegisterClasses(DocumentClassList()); }
