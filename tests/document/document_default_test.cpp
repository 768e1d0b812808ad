/*
 * Tests the document class registry and the default document. The fixture registers the document
 * classes before each test, so that text read through FindComponentClass can create them. The
 * tests check that every document class reads whatever the letter case of its name and that other
 * classes are refused. They check that the editor's class list is the document list without its
 * root, with ancestors first. The default document must write the golden file byte for byte and
 * read back to the same text. Transformations leave out properties at their defaults, and
 * references to the wrong class are refused with the reader's message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "document/DefaultDocument.h"
#include "document/DocumentClasses.h"
#include "document/DocumentFile.h"
#include "engine/ComponentReferences.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/VVariableFractal.h"
#include "platform/ClassRegistry.h"
#include "platform/DataModule.h"
#include "platform/Exceptions.h"
#include "platform/Streaming.h"
#include "platform/Strings.h"

namespace {

std::string Golden() {
  // Read in binary so that the file's \r\n line ends reach the comparison unchanged.
  std::ifstream in(std::string(QM_TEST_DATA_DIR) + "/documents/default.vvf", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DocumentClassesTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterDocumentClasses(); }
  static TOwnedPtr<TComponent> Read(const std::string& AText) {
    // The caller owns the returned root; the component tree goes when the TOwnedPtr does.
    return TOwnedPtr<TComponent>(ReadComponentFromTextStream(AText, FindComponentClass));
  }
  // AChildren must end with its own \r\n, since "end" is appended directly.
  static std::string Doc(const std::string& AChildren) { return "object TDataModule\r\n" + AChildren + "end\r\n"; }
  // Returns the first Exception's message, or "(no error)" when the read succeeds, so a missing
  // refusal shows up as a mismatch in EXPECT_EQ rather than passing silently.
  static std::string ReadError(const std::string& AText) {
    try {
      Read(AText);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "(no error)";
  }
};

// One object of every kind a document may hold, the abstract ones included, reads back as an
// object of that class, whatever the letter case of the class name.
TEST_F(DocumentClassesTest, EveryKindOfDocumentObjectReads) {
  // The order matters: the loop below compares the read components with this list by index.
  const char* kinds[] = {"TVVariableFractal",
                         "TIFS",
                         "TTransformation",
                         "TCompoundTransformation",
                         "TPointContraction",
                         "TTranslation",
                         "TRotation",
                         "TScaling",
                         "TSelector",
                         "TIIDUniformSelector",
                         "TIIDWeightedSelector",
                         "TBufferFactory",
                         "T3DGLSceneBufferFactory"};
  std::string children;
  for (size_t i = 0; i < std::size(kinds); ++i) {
    // Odd indices go upper case and even ones lower case, e.g. "tvvariablefractal" for index 0 and
    // "TIFS" for index 1, so the lookup has to fold case in both directions.
    const std::string name = i % 2 ? UpperCase(kinds[i]) : LowerCase(kinds[i]);
    children += "  object O" + std::to_string(i) + ": " + name + "\r\n  end\r\n";
  }
  auto root = Read(Doc(children));
  EXPECT_EQ(root->ClassName(), "TDataModule");
  ASSERT_EQ(root->ComponentCount(), static_cast<int>(std::size(kinds)));
  for (int i = 0; i < root->ComponentCount(); ++i)
    EXPECT_EQ(root->Components(i)->ClassName(), kinds[i]) << root->Components(i)->Name();
}

// The program's other classes stay out of documents: a scene object or a buffer is refused.
TEST_F(DocumentClassesTest, ClassesOutsideTheListAreNotFound) {
  // Scene objects, buffers and the base TComponent alike are missing from the document list.
  for (const char* other : {"TGLCube", "TGLLimitProxyObject", "T3DGLSceneBuffer", "TComponent"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(ReadError(Doc("  object X: " + std::string(other) + "\r\n  end\r\n")),
              "Class \"" + std::string(other) + "\" not found");
  }
}

// The object editor is handed the document's list without its root class, in the same order;
// every class comes after its ancestors in the list.
TEST(DocumentClassList, TheEditorsListIsTheDocumentsWithoutTheRootAndAncestorsComeFirst) {
  const std::vector<TClass>& all = DocumentClassList();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), TDataModule::StaticClass());
  EXPECT_EQ(EngineClassList(), std::vector<TClass>(all.begin() + 1, all.end()));
  // For each pair i < j, all[i] must not inherit from all[j]: a descendant placed before one of
  // its ancestors fails here.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_FALSE(all[i]->InheritsFrom(all[j]))
          << all[i]->ClassName() << " before its ancestor " << all[j]->ClassName();
}

TEST(DefaultDocument, WritesTheGoldenFileByteForByte) {
  TOwnedPtr<TDataModule> root(BuildDefaultDocument());
  EXPECT_EQ(root->Owner(), nullptr);
  EXPECT_EQ(root->Name(), "");
  // The indices used against the golden file below (3, 8 to 12) follow the order of these 14
  // components.
  EXPECT_EQ(root->ComponentCount(), 14);
  EXPECT_EQ(WriteComponentAsText(root.get()), Golden());
}

TEST_F(DocumentClassesTest, TheGoldenFileReadsBackToAnIdenticalText) {
  auto root = Read(Golden());
  EXPECT_EQ(WriteComponentAsText(root.get()), Golden());
  // In the golden file, index 12 is MixedSierpinski, 10 its buffer factory, 11 its selector, and 9
  // its second IFS.
  auto* mixed = dynamic_cast<TVVariableFractal*>(root->Components(12));
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->Name(), "MixedSierpinski");
  EXPECT_EQ(mixed->GetBufferCount(), 5);
  EXPECT_EQ(mixed->BufferFactory(), root->Components(10));
  EXPECT_EQ(mixed->IFSSelector(), root->Components(11));
  ASSERT_EQ(mixed->IFSs()->Count(), 2);
  EXPECT_EQ(mixed->IFSs()->GetItem(1)->Component(), root->Components(9));
  auto* ifs = static_cast<TIFS*>(root->Components(8));
  EXPECT_EQ(ifs->Transforms()->GetItem(3)->Component(), root->Components(3));
}

TEST_F(DocumentClassesTest, PointContractionWritesThePointOnlyWhenMovedAndAlwaysItsFactor) {
  TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
  auto* half = TPointContraction::CreateWith(root.get(), PointMake(0, 0, 0), 0.5f);
  half->SetName("Half");
  auto* zero = TPointContraction::CreateWith(root.get(), PointMake(0, 0, 0), 0.0f);
  zero->SetName("Zero");
  const std::string text =
      Doc("  object Half: TPointContraction\r\n"
          "    Factor = 0.5\r\n"
          "  end\r\n"
          "  object Zero: TPointContraction\r\n"
          "    Factor = 0\r\n"
          "  end\r\n");
  std::string written = WriteComponentAsText(root.get());
  // substr(20) drops the 20 characters "object TDataModule\r\n", because the written root adds
  // Height and Width lines. Neither contraction writes a Point at the origin, and each writes its
  // Factor, even 0.
  EXPECT_EQ(written, "object TDataModule\r\n  Height = 0\r\n  Width = 0\r\n" + text.substr(20));
  auto back = Read(written);
  // Components(1) is Zero; a Factor of 0 reads back as 0, and the unwritten Point reads as the
  // origin.
  EXPECT_EQ(static_cast<TPointContraction*>(back->Components(1))->Factor(), 0.0f);
  EXPECT_EQ(static_cast<TPointContraction*>(back->Components(0))->Point()->AsVector(), PointMake(0, 0, 0));
}

TEST_F(DocumentClassesTest, RotationAtItsDefaultsWritesNoLineAndAnIntegerAngleReads) {
  TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
  (new TRotation(root.get()))->SetName("Turn");
  // A fresh TRotation writes no property lines at all, only its object and end lines.
  EXPECT_EQ(WriteComponentAsText(root.get()),
            "object TDataModule\r\n  Height = 0\r\n  Width = 0\r\n  object Turn: TRotation\r\n  end\r\nend\r\n");
  auto back =
      Read(Doc("  object Turn: TRotation\r\n  end\r\n  object Right: TRotation\r\n    Angle = 90\r\n  end\r\n"));
  auto* turn = static_cast<TRotation*>(back->Components(0));
  // The defaults that were not written: axis (0,0,1,0) and angle 0. The integer "90" of the second
  // object reads as the float 90.
  EXPECT_EQ(turn->Axis()->AsVector(), VectorMake(0, 0, 1, 0));
  EXPECT_EQ(turn->Angle(), 0.0f);
  EXPECT_EQ(static_cast<TRotation*>(back->Components(1))->Angle(), 90.0f);
}

TEST_F(DocumentClassesTest, ReferencesOfTheWrongClassAreRefused) {
  // A wrong class in a property is reported with the object and property names; a wrong class in a
  // collection item's Component is reported without them.
  EXPECT_EQ(ReadError(Doc("  object F: TVVariableFractal\r\n    IFSSelector = I\r\n  end\r\n"
                          "  object I: TIFS\r\n    Transforms = <>\r\n  end\r\n")),
            "Error reading F.IFSSelector: Cannot assign a TIFS to a property of type TSelector");
  EXPECT_EQ(ReadError(Doc("  object I: TIFS\r\n    Transforms = <\r\n      item\r\n        Component = S\r\n"
                          "      end>\r\n  end\r\n  object S: TIIDUniformSelector\r\n  end\r\n")),
            "Cannot assign a TIIDUniformSelector because the Component reference is restricted to TTransformation");
}

}  // namespace
