// The names Add Instance gives: base, number continued from the last numbered name, and the
// two cases the plain rule cannot name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/VVariableFractal.h"
#include "objecteditor/UniqueName.h"
#include "platform/DataModule.h"

namespace {

// One parameter row holds the owner's existing names, the class to create, and the name
// MakeUniqueName should give.
struct TNameCase {
  std::vector<std::string> Existing;  // names of the owner's components, in order
  TClass NewClass;
  std::string Expected;
};

// gtest uses PrintTo to show a failing row as the class name, the existing names and the expected
// name.
void PrintTo(const TNameCase& ACase, std::ostream* AStream) {
  *AStream << ACase.NewClass->ClassName() << " after";
  for (const std::string& n : ACase.Existing) *AStream << ' ' << n;
  *AStream << " -> " << ACase.Expected;
}

class UniqueNameTest : public ::testing::TestWithParam<TNameCase> {};

// Each row builds a fresh data module and gives it plain components with the listed names. It then
// creates the new unnamed instance last and checks the name MakeUniqueName sets.
TEST_P(UniqueNameTest, NamesTheNewComponent) {
  const TNameCase& c = GetParam();
  TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
  for (const std::string& name : c.Existing) (new TComponent(root.get()))->SetName(name);
  TComponent* x = c.NewClass->CreateComponent(root.get());
  MakeUniqueName(x);
  EXPECT_EQ(x->Name(), c.Expected);
}

// The base is the class name without its leading T. The number continues from the last name in the
// list that is the base plus a number, read ignoring case, so IFS5 then IFS2 gives IFS3 and ifs7
// gives IFS8. IFS007 counts as 7, names like IFSMain or bare IFS are passed over, and a taken name
// moves on to the next free number. Numbers beyond the 32-bit range still continue.
INSTANTIATE_TEST_SUITE_P(
    Rules, UniqueNameTest,
    ::testing::Values(
        TNameCase{{}, TIFS::StaticClass(), "IFS1"},
        TNameCase{{"SierpinskiContractToHalf", "SierpinskiContractToThird"}, TIFS::StaticClass(), "IFS1"},
        TNameCase{{"IFS1", "IFS2"}, TIFS::StaticClass(), "IFS3"},
        // The last numbered name decides, not the highest.
        TNameCase{{"IFS5", "IFS2"}, TIFS::StaticClass(), "IFS3"},
        TNameCase{{"IFS1", "ifs7"}, TIFS::StaticClass(), "IFS8"},
        TNameCase{{"IFS4", "IFSMain", "IFS"}, TIFS::StaticClass(), "IFS5"},
        TNameCase{{"IFSMain"}, TIFS::StaticClass(), "IFS1"}, TNameCase{{"IFS007"}, TIFS::StaticClass(), "IFS8"},
        TNameCase{{"IFSx1F"}, TIFS::StaticClass(), "IFS32"},
        TNameCase{{"Rotation4"}, TRotation::StaticClass(), "Rotation5"},
        TNameCase{{"Translation2"}, TTranslation::StaticClass(), "Translation3"},
        TNameCase{{"PointContraction9", "Scaling3"}, TScaling::StaticClass(), "Scaling4"},
        TNameCase{{}, TVVariableFractal::StaticClass(), "VVariableFractal1"},
        // A name taken already: the number goes on to the first free one.
        TNameCase{{"IFS2", "IFS1"}, TIFS::StaticClass(), "IFS3"},
        TNameCase{{"IFS3", "IFS4", "IFS2"}, TIFS::StaticClass(), "IFS5"},
        TNameCase{{"IFS2147483647"}, TIFS::StaticClass(), "IFS2147483648"},
        // The factory's class name leaves a base that begins with a digit.
        TNameCase{{"Default3DGLSceneBufFactory"}, T3DGLSceneBufferFactory::StaticClass(), "GLSceneBufferFactory1"},
        TNameCase{{"GLSceneBufferFactory1"}, T3DGLSceneBufferFactory::StaticClass(), "GLSceneBufferFactory2"}));

// Each new factory sees the names given before it, so the sequence runs 1, 2, 3 on the factory
// base.
TEST(UniqueName, FactoriesAddedOneAfterAnotherContinueTheirSequence) {
  TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    TComponent* f = T3DGLSceneBufferFactory::StaticClass()->CreateComponent(root.get());
    MakeUniqueName(f);
    names.push_back(f->Name());
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"GLSceneBufferFactory1", "GLSceneBufferFactory2", "GLSceneBufferFactory3"}));
}

// A component that already has a name keeps it, and a null argument returns without effect.
TEST(UniqueName, LeavesNamedComponentsAndNilAlone) {
  TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
  TComponent* named = TIFS::StaticClass()->CreateComponent(root.get());
  named->SetName("Mine");
  MakeUniqueName(named);
  EXPECT_EQ(named->Name(), "Mine");
  MakeUniqueName(nullptr);
}

// Without an owner there are no names to scan, so the number starts at 1.
TEST(UniqueName, AComponentWithoutOwnerGetsTheFirstNumber) {
  TOwnedPtr<TComponent> x(TIFS::StaticClass()->CreateComponent(nullptr));
  MakeUniqueName(x.get());
  EXPECT_EQ(x->Name(), "IFS1");
}

// Besides dropping the T, the factory's base also drops the part before GL, so no base begins with
// a digit.
TEST(UniqueName, EveryBaseIsAnIdentifier) {
  EXPECT_EQ(UniqueNameBase(TIFS::StaticClass()), "IFS");
  EXPECT_EQ(UniqueNameBase(TVVariableFractal::StaticClass()), "VVariableFractal");
  EXPECT_EQ(UniqueNameBase(T3DGLSceneBufferFactory::StaticClass()), "GLSceneBufferFactory");
}

}  // namespace
