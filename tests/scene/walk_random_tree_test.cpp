// The traversal's walks against the plain walk on seeded random scene trees: shapes, containers,
// proxies of proxies, masters shared by many proxies and shown with every proxy option, hidden
// objects and hidden masters, proxies that measure their axes as a limit proxy does, lights,
// and mirrored and sheared matrices. Every walk collects the plain walk's records, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scene/LightSource.h"
#include "scene/Proxy.h"
#include "scene/Shapes.h"
#include "scene/WalkProgram.h"
#include "scene_test_support.h"
#include "walk_comparison.h"

namespace {

// A proxy that draws nothing when each of its axes measures less than MinimalSize in the list's
// space; with MinimalSize 0 it says it draws as a proxy, so that the walk draws it as one.
class TMeasuringProxy : public TGLProxyObject {
  QM_CLASS(TMeasuringProxy, TGLProxyObject)

  explicit TMeasuringProxy(TComponent* AOwner) : TGLProxyObject(AOwner) {}

  float MinimalSize = 0;

  TWalkKind WalkKind() const override { return MinimalSize > 0 ? TWalkKind::wkVirtual : TWalkKind::wkProxy; }
  void DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) override {
    const TMatrix& m = rci.ModelViewMatrix();
    for (int i = 0; i < 3; ++i) {
      const float* axis = m.M[i];
      if (axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2] >= MinimalSize * MinimalSize) {
        Inherited::DoRender(rci, renderSelf, renderChildren);
        return;
      }
    }
  }

protected:
  ~TMeasuringProxy() override = default;
};

QM_IMPLEMENT_COMPONENT(TMeasuringProxy)
void TMeasuringProxy::DeclareProperties(TPropertyList&) {}

struct TTreeCase {
  const char* Name;
  uint32_t Seed;
  int Levels;  // of masters, each level showing those below through proxies
  int Width;   // at most this many objects in each object's content
  // Objects drawn through their DoRender (measuring proxies, lights) also inside masters and
  // below proxies, where the walk cannot compile them: it draws the whole tree through DoRender.
  bool DoRenderInMasters;
  // A master shown in the scene shows itself through one of its proxies, which the proxies'
  // guard stops; the walk cannot compile it either.
  bool Cycle;
};

// A seeded random scene: masters (not in the scene) in levels, and the scene's objects, which
// show masters of every level.
class TRandomTree {
public:
  explicit TRandomTree(const TTreeCase& ACase) : FCase(ACase), FRandom(ACase.Seed) {
    for (int level = 0; level < FCase.Levels; ++level)
      for (int i = 0; i < 3; ++i) AddMaster(level);
    TGLBaseSceneObject& root = *Scene->Objects();
    root.SetMatrix(RandomMatrix());
    for (int i = 0; i < 3; ++i) AddContent(root, FCase.Levels, 0, true);
    TGLBaseSceneObject& last = *Masters.back();
    if (FCase.Cycle) last.AddNewChild<TGLProxyObject>()->SetMasterObject(&last);
    if (FCase.DoRenderInMasters) last.AddNewChild<TGLLightSource>()->SetMatrix(RandomMatrix());
    if (FCase.Cycle || FCase.DoRenderInMasters) root.AddNewChild<TGLProxyObject>()->SetMasterObject(&last);
    const TVector light = RandomPoint(5);
    root.AddNewChild<TGLLightSource>()->SetPosition(light[0], light[1], light[2]);
    Camera = Scene->Cameras()->AddNewChild<TGLCamera>();
    const TVector eye = RandomPoint(4);
    Camera->SetPosition(eye[0], eye[1] + 6, eye[2] + 9);
    Camera->SetTargetObject(&root);
  }

  TOwnedPtr<TGLScene> Scene{new TGLScene(nullptr)};
  TGLCamera* Camera = nullptr;
  std::vector<TOwnedPtr<TGLBaseSceneObject>> Masters;

private:
  struct TLevelMasters {
    size_t First, Count;
  };

  uint32_t Next() { return static_cast<uint32_t>(FRandom()); }
  uint32_t Below(uint32_t ALimit) { return Next() % ALimit; }
  bool Chance(uint32_t APercent) { return Below(100) < APercent; }
  float Uniform(float ALow, float AHigh) {
    return ALow + (AHigh - ALow) * static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
  }

  // The identity, or a product of a scale (mirrored at times), a rotation, a shear and a
  // translation, each there or not. (Every draw is a statement of its own, so that a seed gives
  // one tree whatever order a compiler evaluates arguments in.)
  TMatrix RandomMatrix() {
    TMatrix m = IdentityHmgMatrix;
    if (Chance(30)) return m;
    if (Chance(60)) {
      TMatrix scale = IdentityHmgMatrix;
      for (int i = 0; i < 3; ++i) {
        const float s = Uniform(0.3f, 0.9f);
        scale.M[i][i] = Chance(20) ? -s : s;
      }
      m = scale;
    }
    if (Chance(60)) {
      const int axis = static_cast<int>(Below(3));
      m = MatrixMultiply(m, RotationMatrix(axis, Uniform(-180, 180)));
    }
    if (Chance(15)) {
      TMatrix shear = IdentityHmgMatrix;
      shear.M[1][0] = Uniform(-0.5f, 0.5f);
      m = MatrixMultiply(m, shear);
    }
    if (Chance(80)) {
      TMatrix move = IdentityHmgMatrix;
      for (int c = 0; c < 3; ++c) move.M[3][c] = Uniform(-2, 2);
      m = MatrixMultiply(m, move);
    }
    return m;
  }

  void SetRandomColor(TGLColor& AColor) {
    float rgb[3];
    for (float& c : rgb) c = Uniform(0, 1);
    AColor.SetColor(rgb[0], rgb[1], rgb[2], 1);
  }

  TVector RandomPoint(float ARange) {
    TVector p = PointMake(0, 0, 0);
    for (int c = 0; c < 3; ++c) p[c] = Uniform(-ARange, ARange);
    return p;
  }

  void AddMaster(int ALevel) {
    // A dummy cube mostly, at times a shape with content of its own.
    const uint32_t kind = Below(4);
    TGLBaseSceneObject* master = kind == 0 ? NewCube() : kind == 1 ? NewCone() : new TGLDummyCube(nullptr);
    master->SetMatrix(RandomMatrix());
    master->SetVisible(!Chance(25));  // a proxy shows a hidden master all the same
    AddContent(*master, ALevel, 0, FCase.DoRenderInMasters);
    if (ALevel == static_cast<int>(FLevels.size())) FLevels.push_back({Masters.size(), 0});
    ++FLevels.back().Count;
    Masters.emplace_back(master);
  }

  // A master of a level below ALevel, or nullptr at level 0.
  TGLBaseSceneObject* MasterBelow(int ALevel) {
    if (ALevel == 0) return nullptr;
    const TLevelMasters& level = FLevels[Below(static_cast<uint32_t>(ALevel))];
    return Masters[level.First + Below(static_cast<uint32_t>(level.Count))].get();
  }

  TGLBaseSceneObject* NewCube() {
    auto* cube = new TGLCube(nullptr);
    cube->SetCubeWidth(Uniform(0.1f, 1));
    cube->SetCubeHeight(Uniform(0.1f, 1));
    cube->SetCubeDepth(Uniform(0.1f, 1));
    SetRandomColor(cube->Material().FrontProperties().Diffuse());
    return cube;
  }

  TGLBaseSceneObject* NewCone() {
    auto* cone = new TGLCone(nullptr);
    cone->SetHeight(Uniform(0.1f, 1));
    cone->SetBottomRadius(Uniform(0.1f, 1));
    if (Chance(15)) cone->SetParts({});
    SetRandomColor(cone->Material().FrontProperties().Diffuse());
    return cone;
  }

  TGLBaseSceneObject* NewLines() {
    auto* lines = new TGLLines(nullptr);
    for (uint32_t i = Below(5); i > 0; --i) {
      const TVector p = RandomPoint(1);
      lines->AddNode(p[0], p[1], p[2]);
    }
    SetRandomColor(lines->LineColor());
    return lines;
  }

  // A proxy of AMaster with random options; a measuring one at times, which measures with
  // Measures only.
  TGLProxyObject* NewProxy(TGLBaseSceneObject& AMaster, bool AMeasures) {
    TGLProxyObject* proxy = nullptr;
    if (Chance(30)) {
      auto* measuring = new TMeasuringProxy(nullptr);
      if (AMeasures && Chance(60)) measuring->MinimalSize = Uniform(0.02f, 0.5f);
      proxy = measuring;
    } else {
      proxy = new TGLProxyObject(nullptr);
    }
    proxy->SetMasterObject(&AMaster);
    TGLProxyObjectOptions options;
    if (Chance(80)) options.Include(pooObjects);
    if (Chance(80)) options.Include(pooTransformation);
    if (Chance(50)) options.Include(pooEffects);
    proxy->SetProxyOptions(options);
    return proxy;
  }

  // Adds half of Width to Width objects to AParent, the proxies among them showing masters of levels below
  // ALevel. ADoRender: objects drawn through their DoRender may be among them (AParent is not
  // drawn by a proxy, or the case allows them there).
  void AddContent(TGLBaseSceneObject& AParent, int ALevel, int ADepth, bool ADoRender) {
    const auto width = static_cast<uint32_t>(FCase.Width);
    for (uint32_t n = (width + 1) / 2 + Below(width / 2 + 1); n > 0; --n) {
      TGLBaseSceneObject* child = nullptr;
      switch (Below(8)) {
        case 0:
          child = NewCube();
          break;
        case 1:
          child = NewCone();
          break;
        case 2:
          child = NewLines();
          break;
        case 3:
          if (ADoRender && Chance(40)) child = new TGLLightSource(nullptr);
          else child = new TGLDummyCube(nullptr);
          break;
        default:
          if (TGLBaseSceneObject* master = MasterBelow(ALevel)) child = NewProxy(*master, ADoRender);
          else child = NewCube();
          break;
      }
      child->SetMatrix(RandomMatrix());
      child->SetVisible(!Chance(10));
      AParent.AddChild(child);
      // A proxy's own children are drawn by the proxy.
      const bool byProxy = dynamic_cast<TGLProxyObject*>(child) != nullptr;
      if (ADepth < 2 && Chance(35))
        AddContent(*child, ALevel, ADepth + 1, byProxy ? FCase.DoRenderInMasters : ADoRender);
    }
  }

  const TTreeCase& FCase;
  std::mt19937 FRandom;
  std::vector<TLevelMasters> FLevels;
};

class WalkOnRandomTree : public ::testing::TestWithParam<TTreeCase> {};

TEST_P(WalkOnRandomTree, CollectsWhatThePlainWalkCollects) {
  const TTreeCase& t = GetParam();
  TRandomTree tree(t);
  // The tree takes the path the case is for: the compiled walk, or DoRender for a tree it refuses.
  TWalkProgram program;
  EXPECT_EQ(program.Compile(*tree.Scene->Objects()), !t.DoRenderInMasters && !t.Cycle);
  EXPECT_GT(PlainWalk(*tree.Scene->Objects(), IdentityHmgMatrix).InstanceCount(), 20u);
  ExpectWalksMatchPlain(*tree.Scene, *tree.Camera, {1, 3, 64, 1 << 20}, "scene");
  // A master on its own, as a child of a placed parent.
  const TMatrix parent = MatrixMultiply(RotationMatrix(1, 30), TranslationMatrix(1, 2, 3));
  for (size_t i = 0; i < tree.Masters.size(); ++i) {
    TRenderList list;
    CollectObjectRenderList(*tree.Masters[i], parent, list);
    ExpectSameRecords(list, PlainWalk(*tree.Masters[i], parent), "master " + std::to_string(i));
  }
}

const TTreeCase TreeCases[] = {
    {"Shallow", 1, 1, 3, false, false},
    {"TwoLevels", 2, 2, 3, false, false},
    {"ThreeLevels", 3, 3, 3, false, false},
    {"FourLevelsNarrow", 4, 4, 2, false, false},
    {"FourLevels", 5, 4, 3, false, false},
    {"ThreeLevelsWide", 6, 3, 4, false, false},
    {"DoRenderInMasters", 7, 3, 3, true, false},
    {"DoRenderInMastersDeep", 8, 4, 3, true, false},
    {"Cycle", 9, 2, 3, false, true},
    {"CycleDeep", 10, 4, 3, false, true},
    {"Seed11", 11, 3, 3, false, false},
    {"Seed12", 12, 4, 3, false, false},
};

INSTANTIATE_TEST_SUITE_P(Seeds, WalkOnRandomTree, ::testing::ValuesIn(TreeCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
