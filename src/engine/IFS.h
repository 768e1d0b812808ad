#pragma once
// TIFS: an iterated function system, an ordered list of references to transformations. An item
// may be empty (never set, or its map was freed); it keeps its place.
#include <cstdint>
#include <vector>

#include "engine/ComponentReferences.h"
#include "engine/Transformation.h"

class TIFS : public TComponent {
  QM_CLASS(TIFS, TComponent)

  // An IFS with no maps.
  explicit TIFS(TComponent* AOwner);
  // An IFS with one item per element, in order (a nil element leaves its item empty).
  static TIFS* CreateWith(TComponent* AOwner, const std::vector<TTransformation*>& ATransforms);

  TComponentReferences* Transforms() const { return FTransforms.get(); }
  // Takes over AValue's items (nothing when AValue is the owned list).
  void SetTransforms(TComponentReferences* AValue);
  // The map of the item at AIndex, nullptr for an empty item; "List index (%d) out of bounds"
  // outside 0..TransformCount-1.
  TTransformation* GetTransform(int32_t AIndex) const;
  // The number of items, empty ones included.
  int32_t TransformCount() const { return FTransforms->Count(); }

protected:
  ~TIFS() override;

private:
  TOwnedPtr<TComponentReferences> FTransforms;
};
