// The coordinates of the transformations are stored as data blocks of exactly 16 bytes: a block
// of any other size is refused as a value of the wrong form, by the reader and by the document
// file's load, and nothing of the document is made.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>

#include "document/DocumentClasses.h"
#include "document/DocumentFile.h"
#include "engine/ElementaryTransformations.h"
#include "platform/Exceptions.h"
#include "platform/Streaming.h"
#include "scene/Coordinates.h"
#include "support/temp_directory.h"

namespace {

const char* const kFile = "vvariablefractal.vvf";

// A data block of ASize bytes: 0000803F (1.0) repeated, as the writer lays it out.
std::string Block(size_t ASize) {
  static const char kHex[] = "0000803F";
  std::string block = "{";
  for (size_t i = 0; i < ASize; ++i) {
    if (i % 32 == 0) block += "\r\n      ";
    block.append(kHex + 2 * (i % 4), 2);
  }
  return block + "\r\n    }";
}

// A document of one transformation P of AClass whose coordinates property AProperty holds a
// block of ASize bytes.
std::string Document(const std::string& AClass, const std::string& AProperty, size_t ASize) {
  return "object TDataModule\r\n  object P: " + AClass + "\r\n    " + AProperty + ".Coordinates = " + Block(ASize) +
         "\r\n  end\r\nend\r\n";
}

std::string ReadError(const std::string& AText) {
  try {
    TOwnedPtr<TComponent> root(ReadComponentFromTextStream(AText, FindComponentClass));
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

struct TCoordinatesClass {
  const char* ClassName;
  const char* Property;
  TGLCoordinates3* (*Coordinates)(TComponent*);
};

const TCoordinatesClass kClasses[] = {
    {"TPointContraction", "Point", [](TComponent* AP) { return static_cast<TPointContraction*>(AP)->Point(); }},
    {"TTranslation", "Translation", [](TComponent* AP) { return static_cast<TTranslation*>(AP)->Translation(); }},
    {"TRotation", "Axis", [](TComponent* AP) { return static_cast<TRotation*>(AP)->Axis(); }},
    {"TScaling", "Scale", [](TComponent* AP) { return static_cast<TScaling*>(AP)->Scale(); }},
};

class CoordinatesBlockTest : public ::testing::TestWithParam<std::tuple<TCoordinatesClass, size_t>> {
protected:
  void SetUp() override { RegisterDocumentClasses(); }
};

TEST_P(CoordinatesBlockTest, OfAnySizeButSixteenIsRefused) {
  const auto& [c, size] = GetParam();
  EXPECT_EQ(ReadError(Document(c.ClassName, c.Property, size)),
            std::string("Error reading P.") + c.Property + ".Coordinates: Invalid value for property");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CoordinatesBlockTest,
                         ::testing::Combine(::testing::ValuesIn(kClasses),
                                            ::testing::Values(size_t{0}, size_t{8}, size_t{15}, size_t{17},
                                                              size_t{1} << 20)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).ClassName) + "Of" +
                                  std::to_string(std::get<1>(Info.param)) + "Bytes";
                         });

class CoordinatesBlockReadTest : public ::testing::TestWithParam<TCoordinatesClass> {
protected:
  void SetUp() override { RegisterDocumentClasses(); }
};

TEST_P(CoordinatesBlockReadTest, OfSixteenBytesIsReadAsXYZW) {
  const TCoordinatesClass& c = GetParam();
  TOwnedPtr<TComponent> root(ReadComponentFromTextStream(Document(c.ClassName, c.Property, 16), FindComponentClass));
  TComponent* p = root->FindComponent("P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ClassName(), c.ClassName);
  EXPECT_EQ(c.Coordinates(p)->AsVector(), VectorMake(1, 1, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Classes, CoordinatesBlockReadTest, ::testing::ValuesIn(kClasses),
                         [](const auto& Info) { return std::string(Info.param.ClassName); });

// The document file refuses it the same way, however large the block.
TEST(CoordinatesBlockLoad, TheDocumentFileIsRefusedWithTheReadersMessage) {
  RegisterDocumentClasses();
  TTempDirectory dir;
  for (size_t size : {size_t{8}, size_t{5} << 20}) {
    SCOPED_TRACE(size);
    std::ofstream(kFile, std::ios::binary) << Document("TPointContraction", "Point", size);
    std::string message;
    try {
      TOwnedPtr<TComponent> root(LoadDocument(kFile));
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, "Error reading P.Point.Coordinates: Invalid value for property");
  }
}

}  // namespace
