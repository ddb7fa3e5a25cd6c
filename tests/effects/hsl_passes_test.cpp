// HSL adjust, texture and colour pencil in their fast banded passes against the plain
// conversions, with many bands on small pictures and with the AVX2 variants on and off; the
// crafted cases of texture and colour pencil; and the formulas of theirs and pen and ink's that
// are written in extended precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "data/texture_tiles.h"
#include "effects/adjust/hsl_adjust.h"
#include "effects/mono/pen_and_ink.h"
#include "effects/paint/color_pencil.h"
#include "effects/surface/texture.h"
#include "imaging/numeric.h"
#include "imaging/tone.h"
#include "tests/imaging/fast_path_support.h"
#include "tests/reference/imaging_reference.h"
#include "tests/reference/paint_reference.h"
#include "tests/reference/surface_reference.h"

namespace quillane {
namespace {

Bitmap32 Picture(int w, int h, unsigned seed) {
  return seed % 2 == 0 ? SoftPicture(w, h, seed) : RandomPicture(w, h, seed, true);
}

TEST(HslPasses, ColourPencilEqualsThePlainSteps) {
  unsigned seed = 0;
  for (const auto& [w, h] : kAwkwardSizes) {
    const Bitmap32 source = Picture(w, h, ++seed);
    for (int pressure : {0, 45, 70}) {
      const Bitmap32 expected = ColorSketchReference(source, pressure);
      ForEachSplit([&] {
        ASSERT_EQ(ColorPencil(source, pressure), expected) << w << "x" << h << " p=" << pressure;
      });
    }
  }
  // Every pressure, each with tables of its own.
  const Bitmap32 varied = RandomPicture(40, 23, 3, true);
  for (int p = 0; p <= 89; ++p)
    ASSERT_EQ(ColorPencil(varied, p), ColorSketchReference(varied, p)) << p;
  EXPECT_TRUE(ColorPencil(Bitmap32(), 70).Empty());
}

TEST(ColorPencil, FlatAreasTurnWhiteAndStrongEdgesKeepTheirColour) {
  const Pixel white{255, 255, 255, 255};
  EXPECT_EQ(ColorPencil(Bitmap32(6, 5, Pixel{30, 140, 220, 255}), 45), Bitmap32(6, 5, white));
  // A one-pixel line of (R, G, B) = (200, 100, 100) on black: its edge map is black there, so
  // it keeps its lightness and comes back through the HSL model as (201, 101, 101).
  Bitmap32 line(7, 5, Pixel{0, 0, 0, 255});
  for (int x = 0; x < 7; ++x) line.At(x, 2) = Pixel{100, 100, 200, 255};
  const Bitmap32 out = ColorPencil(line, 45);
  EXPECT_EQ(out.At(3, 2), (Pixel{101, 101, 201, 255}));
  EXPECT_EQ(out.At(3, 0), white);
  EXPECT_EQ(out.At(3, 1), white);
  EXPECT_EQ(ColorPencil(line, 0), Bitmap32(7, 5, white));
}

// One base pixel under one tile pixel of gray t.
TEST(Texture, MovesTheLightnessByTheTileAndThePressure) {
  const auto under = [](Pixel base, int t, int pressure) {
    return texture(Bitmap32(1, 1, base), Bitmap32(1, 1, GrayPixel(t)), pressure).At(0, 0);
  };
  const auto fromHsl = [](int l) { return GrayPixel(HslToRgb(0, 0, l).r); };
  const Pixel red{100, 100, 200, 255};
  EXPECT_EQ(under(red, 179, 50), (Pixel{101, 101, 201, 255}));  // neutral: the round trip
  EXPECT_EQ(under(red, 230, 50), (Pixel{176, 176, 227, 255}));  // lightness 90: +20
  EXPECT_EQ(under(GrayPixel(128), 255, 100), GrayPixel(255));   // limited to 100
  EXPECT_EQ(under(GrayPixel(128), 0, 100), GrayPixel(0));
  // Pressure 25: shifts of 0.5, 1.5 and -0.5 round half to even.
  EXPECT_EQ(under(GrayPixel(128), 181, 25), fromHsl(50));
  EXPECT_EQ(under(GrayPixel(128), 186, 25), fromHsl(52));
  EXPECT_EQ(under(GrayPixel(128), 176, 25), fromHsl(50));
}

// Bases narrower than the 58-pixel tiles take their top-left part, wider ones repeat them.
TEST(HslPasses, TextureEqualsThePlainConversions) {
  EXPECT_TRUE(texture(Bitmap32(), TextureTile(1), 50).Empty());
  unsigned seed = 100;
  for (const auto& [w, h] : kAwkwardSizes)
    for (int pressure : {0, 37, 100}) {
      const Bitmap32 base = Picture(pressure == 37 ? w : w + 60, h, ++seed);
      const Bitmap32& tile = TextureTile(static_cast<int>(seed % 15) + 1);
      const Bitmap32 expected = TextureReference(base, tile, pressure);
      ForEachSplit([&] {
        ASSERT_EQ(texture(base, tile, pressure), expected) << w << "x" << h << " p=" << pressure;
      });
    }
}

TEST(HslPasses, HslAdjustEqualsThePlainConversions) {
  EXPECT_TRUE(HslAdjust(Bitmap32(), 0, 200, 0).Empty());
  unsigned seed = 200;
  for (const auto& [w, h] : kAwkwardSizes) {
    const Bitmap32 in = Picture(w, h, ++seed);
    for (const auto [hue, s, l] :
         {std::array{180, 100, 100}, {17, 163, 41}, {360, 0, 200}, {0, 200, 0}, {359, 37, 160}}) {
      Bitmap32 expected(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const Pixel p = in.At(x, y);
          const Hsl c = RgbToHslReference(p.r, p.g, p.b);
          const Rgb o =
              HslToRgbReference((c.h + hue + 180) % 360, std::clamp(c.s + s - 100, 0, 100),
                                std::clamp(c.l + l - 100, 0, 100));
          expected.At(x, y) = RgbPixel(o.r, o.g, o.b);
        }
      ForEachSplit(
          [&] { ASSERT_EQ(HslAdjust(in, hue, s, l), expected) << w << "x" << h << " " << hue; });
    }
  }
}

// The effects' own formulas written in extended precision, against the native arithmetic
// where long double is x87's 80-bit format: every colour, level and slider position.

int NativeRound(long double v) {
  return static_cast<int>(std::rint(v));
}

class ExtendedEffectFormulas : public ::testing::Test {
 protected:
  void SetUp() override {
    if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "long double is not the x87 format here";
  }
};

TEST_F(ExtendedEffectFormulas, InkGrayValueOfEveryColour) {
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b)
        ASSERT_EQ(InkGrayValue(r, g, b),
                  ClampByte(NativeRound(0.299L * r + 0.587L * g + 0.11L * b)))
            << r << " " << g << " " << b;
}

TEST_F(ExtendedEffectFormulas, ColorPencilLightnessAndTextureShiftAtEveryLevel) {
  for (int e = 0; e <= 100; ++e)
    for (int l = 0; l <= 100; ++l)
      ASSERT_EQ(ColorPencilLightness(e, l),
                NativeRound(static_cast<long double>(e) / 100 * (100 - l)) + l)
          << e << " " << l;
  for (int tile = 0; tile <= 100; ++tile)
    for (int pressure = 0; pressure <= 100; ++pressure)
      ASSERT_EQ(
          TextureLightnessShift(tile, pressure),
          std::clamp(NativeRound(static_cast<long double>(tile - 70) * pressure / 50), -100, 100))
          << tile << " " << pressure;
}

}  // namespace
}  // namespace quillane
