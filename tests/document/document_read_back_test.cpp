// Whatever the program saves it reads back: names are refused before they can reach the file,
// and a document beyond one of the reader's guards is refused by the save before any file is
// touched, so that the document and its backups stay readable.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/DefaultDocument.h"
#include "document/DocumentClasses.h"
#include "document/DocumentFile.h"
#include "engine/ComponentReferences.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/Selectors.h"
#include "engine/VVariableFractal.h"
#include "platform/DataModule.h"
#include "platform/Exceptions.h"
#include "platform/FloatText.h"
#include "platform/Streaming.h"
#include "platform/StreamingParser.h"
#include "scene/Coordinates.h"
#include "support/temp_directory.h"

namespace {

const char* const kFile = "vvariablefractal.vvf";

std::string Get(const std::string& AName) {
  std::ifstream in(AName, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReadBackTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterDocumentClasses(); }
  TTempDirectory FDir;
};

// Every reference of the document's reference lists, as "<owner>.<list>[<index>] = <name>".
std::vector<std::string> References(TComponent* ARoot) {
  std::vector<std::string> r;
  auto add = [&r](TComponent* AOwner, const char* AList, TComponentReferences* ARefs) {
    for (int i = 0; i < ARefs->Count(); ++i) {
      TComponent* c = ARefs->GetItem(i)->Component();
      r.push_back(AOwner->Name() + "." + AList + "[" + std::to_string(i) + "] = " + (c ? c->Name() : "(none)"));
    }
  };
  for (TComponent* c : ARoot->ComponentList()) {
    if (auto* ifs = dynamic_cast<TIFS*>(c)) add(c, "Transforms", ifs->Transforms());
    if (auto* fractal = dynamic_cast<TVVariableFractal*>(c)) add(c, "IFSs", fractal->IFSs());
  }
  return r;
}

struct TNameCase {
  const char* Title;
  const char* Target;
  std::string NewName;
  std::string Error;  // empty: the name is kept
};

void PrintTo(const TNameCase& ACase, std::ostream* AStream) { *AStream << ACase.Title; }

class NameReadBackTest : public ReadBackTest, public ::testing::WithParamInterface<TNameCase> {};

TEST_P(NameReadBackTest, IsRefusedWithItsMessageOrKeptWithEveryReference) {
  const TNameCase& c = GetParam();
  TOwnedPtr<TDataModule> root(BuildDefaultDocument());
  TComponent* target = root->FindComponent(c.Target);
  ASSERT_NE(target, nullptr);
  std::string error;
  try {
    target->SetName(c.NewName);
  } catch (const EComponentError& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, c.Error);
  const std::string expectedName = c.Error.empty() ? c.NewName : c.Target;
  EXPECT_EQ(target->Name(), expectedName);
  const std::vector<std::string> references = References(root.get());

  SaveDocument(kFile, root.get());
  TOwnedPtr<TComponent> loaded(LoadDocument(kFile));
  EXPECT_EQ(References(loaded.get()), references);
  TComponent* reloaded = loaded->FindComponent(expectedName);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->Name(), expectedName);
  EXPECT_EQ(reloaded->ClassType(), target->ClassType());
  EXPECT_EQ(WriteComponentAsText(loaded.get()), Get(kFile));
}

const TNameCase kNameCases[] = {
    {"EmptyFractalName", "MixedSierpinski", "", "\"\" is not a valid component name"},
    {"EmptyIFSName", "SierpinskiContractToHalf", "", "\"\" is not a valid component name"},
    {"Keyword", "SierpinskiContractToHalf", "End", "\"End\" is not a valid component name"},
    {"DuplicateInAnotherLetterCase", "SierpinskiContractToHalf", "sierpinskicontracttothird",
     "Duplicate name: A component named \"sierpinskicontracttothird\" already exists"},
    {"TenThousandCharacters", "SierpinskiContractToHalf", "S" + std::string(9999, 'x'), ""},
};

INSTANTIATE_TEST_SUITE_P(Names, NameReadBackTest, ::testing::ValuesIn(kNameCases));

// Documents at one of the reader's guards or one past it. The guards are narrowed for the table,
// so that small documents reach them; the object guard is tested at its real value below.
struct TGuardCase {
  const char* Title;
  std::function<void(TTextLimits&)> Narrow;
  std::function<void(TDataModule*)> Build;
  // Why the save refuses the document, after "Cannot save "<file>": " ("" when it is saved).
  std::string Refusal;
};

void PrintTo(const TGuardCase& ACase, std::ostream* AStream) { *AStream << ACase.Title; }

// The root and ACount children that store nothing: ACount + 1 objects.
void Children(TDataModule* ARoot, size_t ACount) {
  for (size_t i = 0; i < ACount; ++i) new TIIDUniformSelector(ARoot);
}

// Values: the root's Height and Width lines (2 values each), P's Factor line (2), the IFS's
// Transforms line (2) and three per item ("item", the Component line and its value).
void ReferenceItems(TDataModule* ARoot, size_t AItems) {
  auto* p = new TPointContraction(ARoot);
  p->SetName("P");
  auto* ifs = new TIFS(ARoot);
  ifs->SetName("I");
  for (size_t i = 0; i < AItems; ++i) static_cast<TComponentReferenceItem*>(ifs->Transforms()->Add())->SetComponent(p);
}

// One child with a name that makes the text exactly ASize bytes long.
void TextOfSize(TDataModule* ARoot, size_t ASize) {
  auto* c = new TIIDUniformSelector(ARoot);
  c->SetName("N");
  const size_t overhead = WriteComponentAsText(ARoot).size() - 1;
  c->SetName("N" + std::string(ASize - overhead - 1, 'x'));
}

// A rotation about the x axis: one data block of 16 bytes.
void DataBlock(TDataModule* ARoot) {
  TGLCoordinates3* axis = (new TRotation(ARoot))->Axis();
  axis->SetX(1);
  axis->SetZ(0);
}

class GuardReadBackTest : public ReadBackTest {
protected:
  // Saves the document that ABuild makes under ALimits: at the limit it is saved and reads back
  // the same; past it the save is refused for ARefusal, and the previous document and its
  // backup (saved under the usual limits) are untouched.
  void SaveAndLoad(const TTextLimits& ALimits, const std::function<void(TDataModule*)>& ABuild,
                   const std::string& ARefusal) {
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
    {
      TOwnedPtr<TDataModule> previous(BuildDefaultDocument());
      SaveDocument(kFile, previous.get());
      SaveDocument(kFile, previous.get());
    }
    std::optional<TTextLimitsScope> scope(std::in_place, ALimits);
    const std::string previousText = Get(kFile);
    TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
    ABuild(root.get());
    const std::string text = WriteComponentAsText(root.get());
    if (ARefusal.empty()) {
      SaveDocument(kFile, root.get());
      EXPECT_EQ(Get(kFile), text);
      EXPECT_EQ(Get(BackupName(kFile, 1)), previousText);
      TOwnedPtr<TComponent> loaded(LoadDocument(kFile));
      EXPECT_EQ(loaded->ComponentCount(), root->ComponentCount());
      EXPECT_EQ(WriteComponentAsText(loaded.get()), text);
      return;
    }
    std::string message;
    try {
      SaveDocument(kFile, root.get());
    } catch (const EWriteError& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, "Cannot save \"vvariablefractal.vvf\": " + ARefusal);
    // The document, its backup and no temporary file: as before the save.
    EXPECT_EQ(Get(kFile), previousText);
    EXPECT_EQ(Get(BackupName(kFile, 1)), previousText);
    EXPECT_FALSE(FileExists(BackupName(kFile, 2)));
    EXPECT_FALSE(FileExists("vvf00000.tmp"));
    scope.reset();
    TOwnedPtr<TComponent> loaded(LoadDocument(kFile));
    EXPECT_EQ(WriteComponentAsText(loaded.get()), previousText);
  }
};

class NarrowedGuardTest : public GuardReadBackTest, public ::testing::WithParamInterface<TGuardCase> {};

TEST_P(NarrowedGuardTest, AtTheLimitSavesAndLoadsAndOnePastIsRefusedBeforeAnyFileIsTouched) {
  const TGuardCase& c = GetParam();
  TTextLimits limits;
  c.Narrow(limits);
  SaveAndLoad(limits, c.Build, c.Refusal);
}

const TGuardCase kGuardCases[] = {
    {"ObjectsAtTheLimit", [](TTextLimits& ALimits) { ALimits.Objects = 10; },
     [](TDataModule* ARoot) { Children(ARoot, 9); }, ""},
    {"ObjectsOnePast", [](TTextLimits& ALimits) { ALimits.Objects = 10; },
     [](TDataModule* ARoot) { Children(ARoot, 10); },
     "the document holds 11 objects, its root included, but at most 10 can be read back"},
    {"ValuesAtTheLimit", [](TTextLimits& ALimits) { ALimits.Values = 29; },
     [](TDataModule* ARoot) { ReferenceItems(ARoot, 7); }, ""},
    {"ValuesOnePast", [](TTextLimits& ALimits) { ALimits.Values = 29; },
     [](TDataModule* ARoot) { ReferenceItems(ARoot, 8); },
     "the document's text holds 32 values (property lines, values and collection items), but at most 29 "
     "can be read back"},
    {"NestingAtTheLimit", [](TTextLimits& ALimits) { ALimits.NestingDepth = 2; },
     [](TDataModule* ARoot) { Children(ARoot, 1); }, ""},
    {"NestingOnePast", [](TTextLimits& ALimits) { ALimits.NestingDepth = 2; },
     [](TDataModule* ARoot) { new TIFS(ARoot); },
     "the document could not be read back: Nesting too deep (at most 2 levels) on line 5"},
    {"DataBlockAtTheLimit", [](TTextLimits& ALimits) { ALimits.StringSize = 16; }, DataBlock, ""},
    {"DataBlockOnePast", [](TTextLimits& ALimits) { ALimits.StringSize = 15; }, DataBlock,
     "the document could not be read back: Data block too large (at most 15 bytes) on line 6"},
    {"SizeAtTheLimit", [](TTextLimits& ALimits) { ALimits.TextSize = 4096; },
     [](TDataModule* ARoot) { TextOfSize(ARoot, 4096); }, ""},
    {"SizeOnePast", [](TTextLimits& ALimits) { ALimits.TextSize = 4096; },
     [](TDataModule* ARoot) { TextOfSize(ARoot, 4097); },
     "the document's text takes 4097 bytes, but at most 4096 can be read back"},
};

INSTANTIATE_TEST_SUITE_P(Guards, NarrowedGuardTest, ::testing::ValuesIn(kGuardCases));

// The case as it was met: a document at the object guard, one object added, then saved.
TEST_F(GuardReadBackTest, TheObjectGuardHoldsForSaveAndLoadAtItsRealValue) {
  const size_t limit = TextLimits().Objects;
  ASSERT_EQ(limit, 200000u);
  SaveAndLoad(
      TTextLimits(), [limit](TDataModule* ARoot) { Children(ARoot, limit - 1); }, "");
  SaveAndLoad(
      TTextLimits(), [limit](TDataModule* ARoot) { Children(ARoot, limit); },
      "the document holds 200001 objects, its root included, but at most 200000 can be read back");
}

TEST_F(ReadBackTest, AFloatBelowTheSmallestSingleIsReadAsTheNearestOne) {
  const std::string text =
      "object TDataModule\r\n  object Tiny: TPointContraction\r\n    Factor = -1e-400\r\n  end\r\n"
      "  object Small: TPointContraction\r\n    Factor = 1E-40\r\n  end\r\nend\r\n";
  std::ofstream(kFile, std::ios::binary) << text;
  TOwnedPtr<TComponent> root(LoadDocument(kFile));
  auto* tiny = static_cast<TPointContraction*>(root->FindComponent("Tiny"));
  auto* small = static_cast<TPointContraction*>(root->FindComponent("Small"));
  EXPECT_EQ(tiny->Factor(), 0.0f);
  EXPECT_TRUE(std::signbit(tiny->Factor()));
  EXPECT_EQ(small->Factor(), 1e-40f);
  // Written back as read.
  EXPECT_NE(WriteComponentAsText(root.get()).find("Factor = " + SingleToText(1e-40f) + "\r\n"), std::string::npos);
}

}  // namespace
