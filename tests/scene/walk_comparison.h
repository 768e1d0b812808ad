#pragma once
// The traversal's walks against the plain walk (every object's DoRender drawing its children
// through RenderChildren): the records and the light of each, compared bit for bit. Shared by
// the scene tests' random trees and the document tests' default document.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

#include "scene/AffineMath.h"
#include "scene/Camera.h"
#include "scene/RenderContext.h"
#include "scene/Scene.h"
#include "scene/Traversal.h"

// What the plain walk collects of AObject, if visible, under AParentModelView.
inline TRenderList PlainWalk(TGLBaseSceneObject& AObject, const TMatrix& AParentModelView) {
  TRenderList list;
  if (!AObject.Visible()) return list;
  TMatrix modelView;
  AffineMultiply(AObject.Matrix(), AParentModelView, modelView);
  TGLRenderContextInfo rci(list, modelView);
  AObject.DoRender(rci, true, true);
  return list;
}

inline bool SameInstances(const TShapeInstances& ALeft, const TShapeInstances& ARight) {
  return ALeft.size() == ARight.size() &&
         (ALeft.empty() || std::memcmp(ALeft.data(), ARight.data(), ALeft.size() * sizeof(TShapeInstance)) == 0);
}

// The light of AWalked is APlain's, to the bit.
inline void ExpectSameLight(const TRenderList& AWalked, const TRenderList& APlain, const std::string& AWhat) {
  ASSERT_EQ(AWalked.HasLight, APlain.HasLight) << AWhat;
  if (APlain.HasLight) {
    EXPECT_EQ(std::memcmp(AWalked.LightPosition, APlain.LightPosition, sizeof APlain.LightPosition), 0) << AWhat;
  }
}

// The shapes of AWalked are APlain's, each kind in the same order, to the bit.
inline void ExpectSameShapes(const TRenderList& AWalked, const TRenderList& APlain, const std::string& AWhat) {
  for (int k = 0; k < ShapeKindCount; ++k) {
    ASSERT_EQ(AWalked.Instances[k].size(), APlain.Instances[k].size()) << AWhat << " kind " << k;
    EXPECT_TRUE(SameInstances(AWalked.Instances[k], APlain.Instances[k])) << AWhat << " kind " << k;
  }
}

inline void ExpectSameRecords(const TRenderList& AWalked, const TRenderList& APlain, const std::string& AWhat) {
  ExpectSameShapes(AWalked, APlain, AWhat);
  ExpectSameLight(AWalked, APlain, AWhat);
}

// Walks AScene's objects batch after batch with ABudget: the batches joined hold APlain's
// records, every batch but the last at least ABudget of them, and every batch APlain's light.
inline void ExpectBatchesMatch(TGLScene& AScene, size_t ABudget, const TRenderList& APlain, const std::string& AWhat) {
  const std::string what = AWhat + ", batches of " + std::to_string(ABudget);
  TSceneRenderWalk walk;
  walk.Start(AScene);
  TRenderList batch, joined;
  bool ended = false;
  for (size_t n = 0; !ended && n <= APlain.InstanceCount(); ++n) {
    ended = walk.CollectNext(batch, ABudget);
    if (!ended) {
      EXPECT_GE(batch.InstanceCount(), ABudget) << what << ", batch " << n;
    }
    ExpectSameLight(batch, APlain, what + ", batch " + std::to_string(n));
    for (int k = 0; k < ShapeKindCount; ++k)
      joined.Instances[k].insert(joined.Instances[k].end(), batch.Instances[k].begin(), batch.Instances[k].end());
  }
  ASSERT_TRUE(ended) << what;
  ExpectSameShapes(joined, APlain, what);
}

// Every walk of AScene's objects collects what the plain walk does: through ACamera in eye
// space, in world space at once, and in world space in batches of each of ABudgets.
inline void ExpectWalksMatchPlain(TGLScene& AScene, TGLCamera& ACamera, std::initializer_list<size_t> ABudgets,
                                  const std::string& AWhat) {
  TGLBaseSceneObject& root = *AScene.Objects();
  TRenderList eye, world;
  CollectRenderList(AScene, ACamera, eye);
  ExpectSameRecords(eye, PlainWalk(root, ACamera.ViewMatrix()), AWhat + ", eye space");
  CollectSceneRenderList(AScene, world);
  const TRenderList plain = PlainWalk(root, IdentityHmgMatrix);
  ExpectSameRecords(world, plain, AWhat + ", world space");
  for (size_t budget : ABudgets) ExpectBatchesMatch(AScene, budget, plain, AWhat + ", world space");
}
