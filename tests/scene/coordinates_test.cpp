/*
 * Tests for the three-component coordinate holder: it keeps a four-float vector, applies its style
 * to W when a whole vector is set, and tells its owner about changes through the update interface.
 * It also publishes X, Y and Z as float properties, compares vectors with a NaN-tolerant rule, and
 * reads and writes a fixed 16-byte binary block. The fixture owns a counting owner that is handed
 * to every coordinates object it makes. A recording filer captures the binary property so its read
 * and write callbacks can be driven directly.
 */
#include "scene/Coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/TypeInfo.h"

namespace {

// A quiet NaN checks the comparison rule and bit-exact storage, since NaN never equals itself
// under ==.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// An owner that counts the notifications of its coordinates.
class TCountingOwner : public TPersistent, public IGLCoordinatesUpdateAble {
public:
  ~TCountingOwner() override = default;
  // The count is never reset here; tests that make several objects zero it themselves.
  void CoordinateChanged(TGLCoordinates3* Sender) override {
    ++Count;
    LastSender = Sender;
  }
  int Count = 0;
  TGLCoordinates3* LastSender = nullptr;
};

// Records the binary properties a persistent object defines.
struct TRecordingFiler : TFiler {
  // One captured binary property. HasData tells whether a writer would store the block; Read and
  // Write are the callbacks the coordinates supplied.
  struct TBinary {
    std::string Name;
    std::function<void(const std::vector<uint8_t>&)> Read;
    std::function<std::vector<uint8_t>()> Write;
    bool HasData;
  };
  std::vector<TBinary> Binaries;
  // Integer and boolean definitions are dropped, so Binaries holds only binary ones and the tests
  // can expect exactly one.
  void DefineIntegerProperty(std::string_view, std::function<void(int64_t)>, std::function<int64_t()>, bool) override {}
  void DefineBooleanProperty(std::string_view, std::function<void(bool)>, std::function<bool()>, bool) override {}
  void DefineBinaryProperty(std::string_view AName, std::function<void(const std::vector<uint8_t>&)> ARead,
                            std::function<std::vector<uint8_t>()> AWrite, bool AHasData) override {
    Binaries.push_back({std::string(AName), std::move(ARead), std::move(AWrite), AHasData});
  }
};

// Comparing raw bits is needed because == treats NaN as unequal to itself and -0 as equal to 0.
bool SameBits(const TVector& ALeft, const TVector& ARight) {
  for (int i = 0; i < 4; ++i)
    if (std::bit_cast<uint32_t>(ALeft[i]) != std::bit_cast<uint32_t>(ARight[i])) return false;
  return true;
}

class CoordinatesTest : public ::testing::Test {
protected:
  // The constructor's vector becomes both the current value and DefaultValue, stored without the
  // style being applied.
  TOwnedPtr<TGLCoordinates3> Make(const TVector& AVector, TGLCoordinatesStyle AStyle) {
    return TOwnedPtr<TGLCoordinates3>(new TGLCoordinates3(&Owner, AVector, AStyle));
  }
  TCountingOwner Owner;
};

TEST_F(CoordinatesTest, CreationStoresTheValueUnchangedWithoutNotifying) {
  auto c = Make(VectorMake(1, 2, 3, 7), csPoint);
  EXPECT_EQ(c->AsVector(), VectorMake(1, 2, 3, 7));
  EXPECT_EQ(c->DefaultValue(), VectorMake(1, 2, 3, 7));
  EXPECT_EQ(c->GetOwner(), &Owner);
  EXPECT_EQ(Owner.Count, 0);
}

// Style rule under test: point forces W to 1, vector forces W to 0, free keeps the given W.
struct TStyleCase {
  TGLCoordinatesStyle Style;
  float GivenW;
  float StoredW;
};

TEST_F(CoordinatesTest, SetVectorAppliesTheStyleToWAndNotifies) {
  const TStyleCase cases[] = {
      {csPoint, 0, 1}, {csPoint, 5, 1}, {csVector, 1, 0}, {csVector, 5, 0}, {csFree, 5, 5}, {csFree, 0, 0},
  };
  for (const TStyleCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "style " << k.Style << " w " << k.GivenW);
    Owner.Count = 0;
    auto c = Make(VectorMake(0, 0, 0, 9), k.Style);
    c->SetVector(VectorMake(1, 2, 3, k.GivenW));
    EXPECT_EQ(c->AsVector(), VectorMake(1, 2, 3, k.StoredW));
    EXPECT_EQ(Owner.Count, 1);
    EXPECT_EQ(Owner.LastSender, c.get());
  }
}

// The single-component setters skip both the style and any change check. W keeps its constructed 0
// under the point style, and setting X to its current value still counts.
TEST_F(CoordinatesTest, ComponentSettersStoreAsGivenAndAlwaysNotify) {
  auto c = Make(VectorMake(1, 2, 3, 0), csPoint);
  c->SetX(1);  // the same value still notifies
  c->SetY(-4);
  c->SetZ(NaN);
  EXPECT_EQ(Owner.Count, 3);
  EXPECT_EQ(c->X(), 1);
  EXPECT_EQ(c->Y(), -4);
  EXPECT_TRUE(std::isnan(c->Z()));
  EXPECT_EQ(c->W(), 0);  // no style on a single component
}

// Exactly X, Y and Z are published as Single and report not stored, since the binary block carries
// the value. SetFloat goes through the setters, so each call notifies once, for three in all.
TEST_F(CoordinatesTest, PublishedXYZGoThroughTheSetters) {
  auto c = Make(VectorMake(0, 0, 0, 1), csPoint);
  const auto& props = TGLCoordinates3::StaticClass()->Properties();
  ASSERT_EQ(props.size(), 3u);
  const char* names[] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(props[static_cast<size_t>(i)]->Name, names[i]);
    EXPECT_EQ(props[static_cast<size_t>(i)]->PropType, TypeInfoSingle());
    EXPECT_FALSE(props[static_cast<size_t>(i)]->IsStored(c.get()));
    props[static_cast<size_t>(i)]->SetFloat(c.get(), float(i + 1));
  }
  EXPECT_EQ(c->AsVector(), VectorMake(1, 2, 3, 1));
  EXPECT_EQ(Owner.Count, 3);
}

// A component pair counts as equal when either side is NaN. Otherwise float == applies, so -0
// equals 0, and W is compared as well.
TEST_F(CoordinatesTest, EqualsTreatsPairsWithANaNAsEqual) {
  auto c = Make(VectorMake(1, 2, NaN, 0), csFree);
  struct {
    TVector V;
    bool Equal;
  } cases[] = {
      {VectorMake(1, 2, 3, 0), true},                                       // NaN stored
      {VectorMake(NaN, 2, 5, 0), true},                                     // NaN given
      {VectorMake(1, 2, 0, -0.0f), true},                                   // -0 equals 0
      {VectorMake(1, 2.5f, 0, 0), false}, {VectorMake(1, 2, 0, 1), false},  // w counts
  };
  for (const auto& k : cases) EXPECT_EQ(c->Equals(k.V), k.Equal);
}

TEST_F(CoordinatesTest, BinaryFormIsLittleEndianSinglesXYZW) {
  auto c = Make(VectorMake(1, 0, 0, 0), csVector);
  // The block is four bytes each for X, Y, Z and W in that order; only X holds 1, so only the
  // first four bytes are non-zero.
  std::vector<uint8_t> expected = {0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(c->WriteBinary(), expected);
  auto d = Make(VectorMake(0, 0, 0, 0), csVector);
  d->ReadBinary(c->WriteBinary());
  EXPECT_EQ(d->AsVector(), VectorMake(1, 0, 0, 0));
}

TEST_F(CoordinatesTest, ReadBinaryTakesSixteenBytesWithoutStyleOrNotification) {
  auto c = Make(VectorMake(5, 6, 7, 8), csPoint);
  // W read as 2 although the style is point: no style on reading.
  c->ReadBinary({0, 0, 0x40, 0x40, 0, 0, 0x80, 0xBF, 0, 0, 0, 0, 0, 0, 0, 0x40});
  // Reading does not notify the owner, unlike the setters.
  EXPECT_EQ(c->AsVector(), VectorMake(3, -1, 0, 2));
  EXPECT_EQ(Owner.Count, 0);
}

TEST_F(CoordinatesTest, ReadBinaryRefusesABlockOfAnyOtherSizeAndKeepsTheValue) {
  // The sizes cover empty, short, one byte either side of 16, double, and a megabyte. The size is
  // checked before anything is copied, so the old value survives each refusal.
  for (size_t size : {size_t{0}, size_t{4}, size_t{8}, size_t{15}, size_t{17}, size_t{32}, size_t{1} << 20}) {
    SCOPED_TRACE(size);
    auto c = Make(VectorMake(5, 6, 7, 8), csPoint);
    const std::vector<uint8_t> data(size, 0x3F);
    try {
      c->ReadBinary(data);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), "Invalid value for property");
    }
    EXPECT_EQ(c->AsVector(), VectorMake(5, 6, 7, 8));
  }
  EXPECT_EQ(Owner.Count, 0);
}

TEST_F(CoordinatesTest, NaNSurvivesTheBinaryFormBitForBit) {
  auto c = Make(VectorMake(0, 0, 0, 0), csFree);
  // NaN, negative zero, infinity and the subnormal 1e-40 must all survive the round trip bit for
  // bit. The free style keeps the subnormal W as given.
  c->SetVector(VectorMake(NaN, -0.0f, std::numeric_limits<float>::infinity(), 1e-40f));
  auto d = Make(VectorMake(0, 0, 0, 0), csFree);
  d->ReadBinary(c->WriteBinary());
  EXPECT_TRUE(SameBits(c->AsVector(), d->AsVector()));
}

// HasData compares against the constructed value. A NaN in Z still counts as different, so this
// check does not follow the NaN rule of Equals. Write returns the same bytes as WriteBinary even
// when HasData is false.
TEST_F(CoordinatesTest, CoordinatesBlockIsWrittenOnlyWhenTheValueDiffersFromConstruction) {
  struct {
    TVector Value;
    bool Written;
  } cases[] = {
      {VectorMake(0, 0, 1, 0), false},
      {VectorMake(0, 0, 1, 1), true},  // w alone
      {VectorMake(1, 0, 0, 0), true},
      {VectorMake(0, 0, NaN, 0), true},
  };
  for (const auto& k : cases) {
    auto c = Make(VectorMake(0, 0, 1, 0), csFree);
    c->SetVector(k.Value);
    TRecordingFiler filer;
    c->DefineProperties(filer);
    ASSERT_EQ(filer.Binaries.size(), 1u);
    EXPECT_EQ(filer.Binaries[0].Name, "Coordinates");
    EXPECT_EQ(filer.Binaries[0].HasData, k.Written);
    EXPECT_EQ(filer.Binaries[0].Write(), c->WriteBinary());
  }
}

// The filer's Read callback behaves like ReadBinary: W stays 0 despite the point style, the owner
// is not told, and an 8-byte block throws while the value stays put.
TEST_F(CoordinatesTest, CoordinatesBlockReadsStraightIntoTheValue) {
  auto c = Make(VectorMake(0, 0, 0, 1), csPoint);
  TRecordingFiler filer;
  c->DefineProperties(filer);
  filer.Binaries[0].Read({0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0, 0});
  EXPECT_EQ(c->AsVector(), VectorMake(1, 2, 3, 0));
  EXPECT_THROW(filer.Binaries[0].Read({0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}), EReadError);
  EXPECT_EQ(c->AsVector(), VectorMake(1, 2, 3, 0));
  EXPECT_EQ(Owner.Count, 0);
}

// With a null owner the setters still store their values: the vector style forces W to 0, and SetX
// then changes only X.
TEST(CoordinatesWithoutListener, OwnersThatDoNotListenAreNotTold) {
  TOwnedPtr<TGLCoordinates3> c(new TGLCoordinates3(nullptr, VectorMake(0, 0, 0, 0), csVector));
  c->SetVector(VectorMake(1, 2, 3, 4));
  c->SetX(5);
  EXPECT_EQ(c->AsVector(), VectorMake(5, 2, 3, 0));
}

}  // namespace
