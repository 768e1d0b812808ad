#pragma once
// The common scene object kinds: objects without material, objects with a material, and the
// dummy cube, an invisible container.
#include "scene/Material.h"
#include "scene/SceneObject.h"

// A scene object without material of its own (containers, proxies).
class TGLImmaterialSceneObject : public TGLBaseSceneObject {
  QM_CLASS(TGLImmaterialSceneObject, TGLBaseSceneObject)

  explicit TGLImmaterialSceneObject(TComponent* AOwner) : TGLBaseSceneObject(AOwner) {}

protected:
  ~TGLImmaterialSceneObject() override = default;
};

// A scene object drawn with a material; shapes take their colour from the material's front
// diffuse colour.
class TGLCustomSceneObject : public TGLImmaterialSceneObject {
  QM_CLASS(TGLCustomSceneObject, TGLImmaterialSceneObject)

  explicit TGLCustomSceneObject(TComponent* AOwner) : TGLImmaterialSceneObject(AOwner) {}

  TGLMaterial& Material() { return FMaterial; }
  const TGLMaterial& Material() const { return FMaterial; }

protected:
  ~TGLCustomSceneObject() override = default;

private:
  TGLMaterial FMaterial;
};

// A container that draws nothing itself (it is not visible at run time) and draws its children.
// It is the root of every scene buffer and the camera's target.
class TGLDummyCube : public TGLImmaterialSceneObject {
  QM_CLASS(TGLDummyCube, TGLImmaterialSceneObject)

  explicit TGLDummyCube(TComponent* AOwner) : TGLImmaterialSceneObject(AOwner) {}

protected:
  ~TGLDummyCube() override = default;
};
