// The effects' own formulas written in extended precision, against the native arithmetic
// where long double is x87's 80-bit format: every colour, level and slider position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "effects/mono/pen_and_ink.h"
#include "effects/paint/color_pencil.h"
#include "effects/surface/texture.h"
#include "imaging/numeric.h"

namespace quillane {
namespace {

int NativeRound(long double v) {
  return static_cast<int>(std::rint(v));
}

class ExtendedEffectFormulas : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected values use native long double, so they match the extended-precision formulas
    // only where its mantissa has 64 bits; elsewhere every test here is skipped.
    if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "long double is not the x87 format here";
  }
};

TEST_F(ExtendedEffectFormulas, InkGrayValueOfEveryColour) {
  // The weights sum to 0.996, so white gives 253.98, rounded to 254.
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b)
        ASSERT_EQ(InkGrayValue(r, g, b),
                  ClampByte(NativeRound(0.299L * r + 0.587L * g + 0.11L * b)))
            << r << " " << g << " " << b;
}

TEST_F(ExtendedEffectFormulas, ColorPencilLightnessAndTextureShiftAtEveryLevel) {
  // For e = 50 and l = 40, 0.5 × 60 = 30 and the lightness is 70.
  for (int e = 0; e <= 100; ++e)
    for (int l = 0; l <= 100; ++l)
      ASSERT_EQ(ColorPencilLightness(e, l),
                NativeRound(static_cast<long double>(e) / 100 * (100 - l)) + l)
          << e << " " << l;
  // Tile 0 at pressure 100 gives -140, which the clamp limits to -100.
  for (int tile = 0; tile <= 100; ++tile)
    for (int pressure = 0; pressure <= 100; ++pressure)
      ASSERT_EQ(
          TextureLightnessShift(tile, pressure),
          std::clamp(NativeRound(static_cast<long double>(tile - 70) * pressure / 50), -100, 100))
          << tile << " " << pressure;
}

}  // namespace
}  // namespace quillane
