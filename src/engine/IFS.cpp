/*
 * Keeps an ordered list of transformation references owned by the IFS; the list admits only
 * TTransformation descendants, which lets GetTransform cast each item's component directly.
 */
#include "engine/IFS.h"

#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TIFS)

void TIFS::DeclareProperties(TPropertyList& AList) { AList.Add("Transforms", &TIFS::Transforms, &TIFS::SetTransforms); }

TIFS::TIFS(TComponent* AOwner)
    : TComponent(AOwner), FTransforms(new TComponentReferences(this, TTransformation::StaticClass())) {}

TIFS* TIFS::CreateWith(TComponent* AOwner, const std::vector<TTransformation*>& ATransforms) {
  auto* result = new TIFS(AOwner);
  // Each element adds one item, so a nil element still takes a position.
  for (TTransformation* t : ATransforms) result->FTransforms->Add()->SetComponent(t);
  return result;
}

TIFS::~TIFS() = default;

void TIFS::SetTransforms(TComponentReferences* AValue) {
  if (AValue == FTransforms.get()) return;
  FTransforms->Assign(AValue);
}

TTransformation* TIFS::GetTransform(int32_t AIndex) const {
  // The list holds transformations only.
  return static_cast<TTransformation*>(FTransforms->GetItem(AIndex)->Component());
}
