#include "scene/gl/Renderer.h"

#include <gtest/gtest.h>

#include <functional>

#include "gl_test_support.h"
#include "scene/gl/Projection.h"

namespace {

constexpr int Size = 200;
const uint32_t Red = PackRgba(1, 0, 0, 1), Green = PackRgba(0, 1, 0, 1), Blue = PackRgba(0, 0, 1, 1);

// The pixel (x, y) of the image for the eye-space point (AEyeX, AEyeY) at depth 3.
QPoint PixelAt(float AEyeX, float AEyeY) {
  return {int((AEyeX / 1.2f + 1) / 2 * Size), int((1 - AEyeY / 1.2f) / 2 * Size)};
}

// A 200 x 200 view with tan(fov / 2) = 0.4 (a lens of 250 pixels for half the height of 100): at
// 3 units in front of the eye the view spans -1.2 .. 1.2 both ways.
class RendererTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FGL.Ok()) << "no OpenGL 3.3 context";
    ASSERT_TRUE(FRenderer.Initialize());
    TLens lens;
    lens.FocalLength = static_cast<float>(250 / PixelsPerMillimetre);
    lens.SceneScale = 1;
    lens.TargetDistance = 3;
    FProjection = ComputePerspective(lens, Size, Size).Matrix;
  }
  void TearDown() override { FRenderer.Release(); }
  QImage Draw(const TRenderList& AList) {
    FGL.BeginFrame();
    FRenderer.Render(AList, FProjection);
    return FGL.Image();
  }
  TOffscreenGL FGL{Size, Size};
  TGLRenderer FRenderer;
  TMatrix FProjection;
};

struct TPixelCase {
  const char* Name;
  std::function<void(TRenderList&)> Fill;
  float Ex, Ey;  // an eye-space point at depth 3 that must show the colour
  bool (*Check)(QRgb);
};

class RendererPixelTest : public RendererTest, public ::testing::WithParamInterface<TPixelCase> {};

TEST_P(RendererPixelTest, ShowsTheShapeOnWhite) {
  TRenderList L;
  L.HasLight = true;
  L.LightPosition[0] = 0.5f;
  L.LightPosition[1] = 2;
  L.LightPosition[2] = 1;
  GetParam().Fill(L);
  const QImage img = Draw(L);
  const QPoint p = PixelAt(GetParam().Ex, GetParam().Ey);
  EXPECT_TRUE(GetParam().Check(img.pixel(p))) << std::hex << img.pixel(p);
  for (QPoint corner : {QPoint(2, 2), QPoint(Size - 3, 2), QPoint(2, Size - 3), QPoint(Size - 3, Size - 3)})
    EXPECT_TRUE(IsWhite(img.pixel(corner))) << corner.x() << "," << corner.y();
  EXPECT_EQ(FRenderer.DrawCallCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RendererPixelTest,
    ::testing::Values(
        TPixelCase{"Tetrahedron", [](TRenderList& L) { L.Instances[0].push_back(Tetrahedron(0, 0, -3, Red)); }, 0, 0,
                   IsRedDominant},
        // A mirrored matrix turns the winding over; its faces are still drawn and lit.
        TPixelCase{"MirroredTetrahedron",
                   [](TRenderList& L) { L.Instances[0].push_back(Tetrahedron(0, 0, -3, Red, -1)); }, 0, 0,
                   IsRedDominant},
        TPixelCase{"Cube",
                   [](TRenderList& L) { L.Instances[1].push_back(PlacedInstance(1, 1, 1, -0.4f, 0, -3.5f, Green)); },
                   -0.4f, 0, IsGreenDominant}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A shape only occupies its own area: the tetrahedron's apex is above its base, nothing beside it.
TEST_F(RendererTest, TetrahedronCoversItsOutlineOnly) {
  TRenderList L;
  L.Instances[0].push_back(Tetrahedron(0, 0, -3, Red));
  const QImage img = Draw(L);
  EXPECT_TRUE(IsRedDominant(img.pixel(PixelAt(0, 0.5f))));  // just below the apex
  EXPECT_TRUE(IsWhite(img.pixel(PixelAt(0, 0.75f))));       // above the apex at 0.61
  EXPECT_TRUE(IsWhite(img.pixel(PixelAt(0.7f, 0))));        // right of the base's half width 0.5
  EXPECT_TRUE(IsWhite(img.pixel(PixelAt(-0.7f, 0))));
}

// Lines are unlit: a line keeps its colour exactly, even without a light.
TEST_F(RendererTest, LineIsDrawnInItsColour) {
  TRenderList L;
  L.Instances[2].push_back(PlacedInstance(1, 1, 1, 0.1f, 0.6f, -3, Blue));  // (0.1, 0.6) .. (1.1, 0.6)
  L.Instances[1].push_back(PlacedInstance(0.5f, 0.5f, 0.5f, -0.6f, -0.6f, -3, Green));
  const QImage img = Draw(L);
  EXPECT_EQ(FRenderer.DrawCallCount(), 2);
  const QPoint p = PixelAt(0.6f, 0.6f);
  bool found = false;
  for (int dy = -2; dy <= 2; ++dy) found |= img.pixel(p.x(), p.y() + dy) == qRgb(0, 0, 255);
  EXPECT_TRUE(found);
  EXPECT_TRUE(IsWhite(img.pixel(PixelAt(0.6f, 0.3f))));
  EXPECT_TRUE(IsGreenDominant(img.pixel(PixelAt(-0.6f, -0.6f))));
}

// The face turned toward the light is brighter than one lit at a grazing angle, and no face
// falls below the ambient share of its colour.
TEST_F(RendererTest, LightingFollowsTheLight) {
  TRenderList L;
  L.Instances[1].push_back(PlacedInstance(1, 1, 1, 0, 0, -3, Red));
  L.HasLight = true;
  L.LightPosition[2] = 10;  // straight in front of the cube's front face
  const QRgb facing = Draw(L).pixel(PixelAt(0, 0));
  L.LightPosition[0] = 100;  // far to the right: the front face is lit at a grazing angle
  L.LightPosition[2] = -2.5f;
  const QRgb grazing = Draw(L).pixel(PixelAt(0, 0));
  EXPECT_GT(qRed(facing), 240);
  EXPECT_LT(qRed(grazing), qRed(facing) - 60);
  EXPECT_GE(qRed(grazing), int(255 * TGLRenderer::Ambient) - 2);
  EXPECT_EQ(qGreen(grazing), 0);
}

// Depth test: the nearer of two overlapping shapes is seen, whatever the order in the list.
TEST_F(RendererTest, NearerShapeHidesFartherOne) {
  TRenderList L;
  L.Instances[1].push_back(PlacedInstance(1, 1, 1, 0, 0, -2.5f, Green));
  L.Instances[0].push_back(Tetrahedron(0, 0, -4, Red));
  EXPECT_TRUE(IsGreenDominant(Draw(L).pixel(PixelAt(0, 0))));
}

// 10,000 instances of the three kinds take one draw call per kind, and all of them are drawn.
TEST_F(RendererTest, ManyInstancesTakeOneDrawCallPerKind) {
  TRenderList L;
  const int n = 100;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const float x = -1.1f + 2.2f * (float(i) + 0.5f) / float(n), y = -1.1f + 2.2f * (float(j) + 0.5f) / float(n);
      const int kind = (i + j) % 3;
      if (kind == 2) L.Instances[2].push_back(PlacedInstance(0.02f, 1, 1, x - 0.01f, y, -3, Blue));
      else L.Instances[kind].push_back(PlacedInstance(0.02f, 0.02f, 0.02f, x, y, -3, kind == 0 ? Red : Green));
    }
  ASSERT_EQ(L.InstanceCount(), 10000u);
  const QImage img = Draw(L);
  EXPECT_EQ(FRenderer.DrawCallCount(), 3);
  int coloured = 0;
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) coloured += !IsWhite(img.pixel(x, y));
  EXPECT_GT(coloured, 2000);  // each of the 10,000 covers at least about one pixel
}

// The faces turned away from the eye are culled, not the near ones: a red tetrahedron inside a
// green cube stays hidden, whichever draw path is used and also when the cube's matrix mirrors
// (its faces then wind the other way round). A view matrix moves the eye-space picture along.
struct TInsideCase {
  const char* Name;
  TDrawPath Path;
  float MirrorX;
};

class RendererInsideTest : public ::testing::TestWithParam<TInsideCase> {};

TEST_P(RendererInsideTest, AShapeInsideAClosedShapeIsHidden) {
  TOffscreenGL gl(Size, Size);
  ASSERT_TRUE(gl.Ok());
  TGLRenderer renderer(GetParam().Path);
  ASSERT_TRUE(renderer.Initialize());
  TLens lens;
  lens.FocalLength = static_cast<float>(250 / PixelsPerMillimetre);
  lens.TargetDistance = 3;
  const TMatrix projection = ComputePerspective(lens, Size, Size).Matrix;
  TRenderList L;
  L.Instances[1].push_back(PlacedInstance(GetParam().MirrorX, 1, 1, 0, 0, 0, Green));
  L.Instances[0].push_back(Tetrahedron(0, 0, 0, Red));
  L.HasLight = true;
  L.LightPosition[2] = 5;
  gl.BeginFrame();
  renderer.Render(L, CreateTranslationMatrix(0, 0, -3), projection);  // the eye 3 units in front
  const QImage img = gl.Image();
  const QRgb centre = img.pixel(Size / 2, Size / 2);
  EXPECT_TRUE(IsGreenDominant(centre)) << std::hex << centre;
  EXPECT_TRUE(IsWhite(img.pixel(3, 3)));
  EXPECT_EQ(renderer.DrawCallCount(), 2);
  renderer.Release();
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererInsideTest,
                         ::testing::Values(TInsideCase{"Corners", TDrawPath::dpPlacedCorners, 1},
                                           TInsideCase{"CornersMirrored", TDrawPath::dpPlacedCorners, -1},
                                           TInsideCase{"Instanced", TDrawPath::dpInstanced, 1},
                                           TInsideCase{"InstancedMirrored", TDrawPath::dpInstanced, -1}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A list drawn again is not uploaded again; a cleared or touched one is.
TEST_F(RendererTest, UploadsAListOnlyWhenItChanged) {
  TRenderList L;
  L.Instances[1].push_back(PlacedInstance(1, 1, 1, 0, 0, -3, Green));
  const int before = FRenderer.UploadCount();
  Draw(L);
  Draw(L);
  EXPECT_EQ(FRenderer.UploadCount(), before + 1);
  L.Instances[1][0] = PlacedInstance(1, 1, 1, 0, 0, -3, Red);
  L.Touch();
  EXPECT_TRUE(IsRedDominant(Draw(L).pixel(Size / 2, Size / 2)));
  EXPECT_EQ(FRenderer.UploadCount(), before + 2);
}

// Several lists drawn one after the other into one frame, each a new revision, as batches are:
// the third is written into the store the first was drawn from, and the first still shows as it
// was drawn. Both paths.
class RendererBatchTest : public ::testing::TestWithParam<TDrawPath> {};

TEST_P(RendererBatchTest, ListsDrawnOneAfterAnotherAllShow) {
  TOffscreenGL gl(Size, Size);
  ASSERT_TRUE(gl.Ok());
  TGLRenderer renderer(GetParam());
  ASSERT_TRUE(renderer.Initialize());
  TLens lens;
  lens.FocalLength = static_cast<float>(250 / PixelsPerMillimetre);
  lens.TargetDistance = 3;
  const TMatrix projection = ComputePerspective(lens, Size, Size).Matrix;
  const uint32_t colours[3] = {Red, Green, Blue};
  const float xs[3] = {-0.7f, 0, 0.7f};
  TRenderList lists[3];
  for (int i = 0; i < 3; ++i)
    lists[i].Instances[1].push_back(PlacedInstance(0.4f, 0.4f, 0.4f, xs[i], 0, -3, colours[i]));
  for (int frame = 0; frame < 2; ++frame) {
    gl.BeginFrame();
    for (TRenderList& l : lists) {
      l.Touch();
      renderer.Render(l, projection);
    }
    const QImage img = gl.Image();
    EXPECT_TRUE(IsRedDominant(img.pixel(PixelAt(xs[0], 0)))) << frame;
    EXPECT_TRUE(IsGreenDominant(img.pixel(PixelAt(xs[1], 0)))) << frame;
    EXPECT_TRUE(IsBlueDominant(img.pixel(PixelAt(xs[2], 0)))) << frame;
    EXPECT_TRUE(IsWhite(img.pixel(PixelAt(0, 0.6f)))) << frame;
  }
  EXPECT_EQ(renderer.UploadCount(), 6);
  renderer.Release();
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererBatchTest,
                         ::testing::Values(TDrawPath::dpPlacedCorners, TDrawPath::dpInstanced), [](const auto& Info) {
                           return std::string(Info.param == TDrawPath::dpInstanced ? "Instanced" : "Corners");
                         });

// A list that grows past its store and shrinks again is drawn whole each time, and nothing of
// the larger list stays.
TEST_F(RendererTest, AListThatGrowsAndShrinksIsDrawnAsItIs) {
  TRenderList one, many;
  one.Instances[1].push_back(PlacedInstance(0.4f, 0.4f, 0.4f, -0.7f, -0.7f, -3, Green));
  for (int i = 0; i < 50; ++i)
    for (int j = 0; j < 50; ++j)
      many.Instances[1].push_back(
          PlacedInstance(0.03f, 0.03f, 0.03f, -1.1f + 0.044f * float(i), -1.1f + 0.044f * float(j), -3, Red));
  EXPECT_TRUE(IsGreenDominant(Draw(one).pixel(PixelAt(-0.7f, -0.7f))));
  const QImage grown = Draw(many);
  EXPECT_TRUE(IsRedDominant(grown.pixel(PixelAt(1.1f - 0.044f, 1.1f - 0.044f))));  // the last shape
  one.Touch();
  const QImage shrunk = Draw(one);
  EXPECT_TRUE(IsGreenDominant(shrunk.pixel(PixelAt(-0.7f, -0.7f))));
  EXPECT_TRUE(IsWhite(shrunk.pixel(PixelAt(1.1f - 0.044f, 1.1f - 0.044f))));
  EXPECT_TRUE(IsWhite(shrunk.pixel(PixelAt(0.5f, 0.5f))));
}

// Lists drawn in turn, each read back before the next (so the driver is done with it), are
// written into one store: the second store serves only while the driver still reads the first.
TEST_F(RendererTest, ListsDrawnToTheirEndShareOneStore) {
  TRenderList a, b;
  a.Instances[1].push_back(PlacedInstance(0.4f, 0.4f, 0.4f, -0.7f, 0, -3, Red));
  b.Instances[1].push_back(PlacedInstance(0.4f, 0.4f, 0.4f, 0.7f, 0, -3, Green));
  Draw(a);
  const size_t one = FRenderer.StoreBytes();
  EXPECT_GT(one, 0u);
  QImage img = Draw(b);
  EXPECT_TRUE(IsGreenDominant(img.pixel(PixelAt(0.7f, 0))));
  EXPECT_TRUE(IsWhite(img.pixel(PixelAt(-0.7f, 0))));
  EXPECT_EQ(FRenderer.StoreBytes(), one);
  EXPECT_TRUE(IsGreenDominant(Draw(b).pixel(PixelAt(0.7f, 0))));
  img = Draw(a);
  EXPECT_TRUE(IsRedDominant(img.pixel(PixelAt(-0.7f, 0))));
  EXPECT_TRUE(IsWhite(img.pixel(PixelAt(0.7f, 0))));
  EXPECT_EQ(FRenderer.StoreBytes(), one);
  EXPECT_EQ(FRenderer.UploadCount(), 3);
}

// A kind's corners must be reachable by 16-bit indices: the kind is refused when not one shape
// fits a draw.
TEST(RendererCornerCount, ShapesPerDrawFollowSixteenBitIndices) {
  const struct {
    int Corners, Shapes;
  } cases[] = {{0, 0}, {-1, 0}, {2, 32768}, {4, 16384}, {8, 8192}, {3, 21845}, {65536, 1}, {65537, 0}};
  for (const auto& c : cases) EXPECT_EQ(TGLRenderer::ShapesPerDraw(c.Corners), c.Shapes) << c.Corners;
}

TEST_F(RendererTest, EmptyListDrawsNothing) {
  TRenderList L;
  const QImage img = Draw(L);
  EXPECT_EQ(FRenderer.DrawCallCount(), 0);
  EXPECT_TRUE(IsWhite(img.pixel(Size / 2, Size / 2)));
}

}  // namespace
