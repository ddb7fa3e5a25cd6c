// Extended precision carried out in integers must give x87's 80-bit results bit for bit. Where
// this processor's long double is x87's, every operation and every formula written in it is
// compared with the native arithmetic (all colours, levels and slider positions there are);
// elsewhere those comparisons are skipped and the pinned effect results speak for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "imaging/hsl_halves.h"
#include "imaging/numeric.h"
#include "imaging/tone.h"

namespace quillane {
namespace {

constexpr bool kNativeIsX87 = LDBL_MANT_DIG == 64;

#define REQUIRE_X87() \
  if (!kNativeIsX87) GTEST_SKIP() << "long double is not the x87 format here"

Extended FromNative(long double v) {
  if (v == 0) return Extended::FromParts(std::signbit(v), 0, 0);
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(v), &exponent);
  return Extended::FromParts(v < 0, exponent - 64,
                             static_cast<std::uint64_t>(std::ldexp(fraction, 64)));
}

long double Native(const Extended& v) {
  const long double m = std::ldexp(static_cast<long double>(v.Significand()), v.Exponent());
  return v.SignBit() ? -m : m;
}

// Same value, same sign (of zero too), both invalid or neither.
::testing::AssertionResult SameBits(const Extended& got, long double want) {
  if (!std::isfinite(want))
    return got.IsFinite() ? ::testing::AssertionFailure() << "want non-finite"
                          : ::testing::AssertionSuccess();
  const Extended w = FromNative(want);
  if (got.IsFinite() && got.Significand() == w.Significand() && got.SignBit() == w.SignBit() &&
      (got.Significand() == 0 || got.Exponent() == w.Exponent()))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hexfloat << "got " << Native(got) << " want " << want;
}

// Operands that make rounding interesting: full random significands, short ones whose sums
// and products land exactly on halves, whole numbers, wide and narrow exponent gaps.
Extended RandomOperand(std::mt19937_64& random) {
  const std::uint64_t bits = random();
  std::uint64_t significand = random() | std::uint64_t{1} << 63;
  if ((bits & 3) == 2) return Extended(static_cast<std::int64_t>(random() % 100000) - 50000);
  if ((bits & 3) == 1) significand &= ~std::uint64_t{0} << (bits >> 8) % 64;
  if ((bits & 3) == 3)
    significand = (std::uint64_t{1} << 63) | (std::uint64_t{1} << (bits >> 8) % 63);
  const int exponent = static_cast<int>((bits >> 16) % 160) - 144;
  return Extended::FromParts(((bits >> 40) & 1) != 0, exponent, significand);
}

TEST(Extended, EveryOperationRoundsAsX87) {
  REQUIRE_X87();
  std::mt19937_64 random(23);
  for (int i = 0; i < 400000; ++i) {
    const Extended a = RandomOperand(random);
    Extended b = RandomOperand(random);
    // Neighbours in exponent cancel and tie most often.
    if (i % 3 == 0)
      b = Extended::FromParts(random() & 1, a.Exponent() + static_cast<int>(random() % 3) - 1,
                              b.Significand() | std::uint64_t{1} << 63);
    const long double na = Native(a), nb = Native(b);
    ASSERT_TRUE(SameBits(a + b, na + nb)) << i;
    ASSERT_TRUE(SameBits(a - b, na - nb)) << i;
    ASSERT_TRUE(SameBits(a * b, na * nb)) << i;
    ASSERT_TRUE(SameBits(a / b, na / nb)) << i;
    ASSERT_TRUE(SameBits(Sqrt(a * a + b * b), std::sqrt(Native(a * a + b * b)))) << i;
    ASSERT_EQ(a < b, na < nb) << i;
    ASSERT_EQ(a == b, na == nb) << i;
    if (std::fabs(na) < 0x1p62L) {
      ASSERT_EQ(a.Rounded(), static_cast<std::int64_t>(std::nearbyint(na))) << i;
      ASSERT_EQ(a.Truncated(), static_cast<std::int64_t>(na)) << i;
      ASSERT_EQ(a.Floored(), static_cast<std::int64_t>(std::floor(na))) << i;
    }
    if (std::fabs(na) > 0x1p-1000L && std::fabs(na) < 0x1p1000L) {
      ASSERT_EQ(static_cast<double>(a), static_cast<double>(na)) << i;
    }
  }
}

// Constants are the values nearest their decimals, whatever long double is here.
TEST(Extended, DecimalConstantsAndQuotientByZero) {
  const struct {
    Extended value;
    std::uint64_t significand;
    int exponent;
  } cases[] = {{0.3_ext, 0x999999999999999Aull, -65},  {0.59_ext, 0x970A3D70A3D70A3Dull, -64},
               {0.11_ext, 0xE147AE147AE147AEull, -67}, {4.25_ext, 0x8800000000000000ull, -61},
               {0.8_ext, 0xCCCCCCCCCCCCCCCDull, -64},  {0.299_ext, 0x9916872B020C49BAull, -65},
               {0.587_ext, 0x9645A1CAC083126Full, -64}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.Significand(), c.significand);
    EXPECT_EQ(c.value.Exponent(), c.exponent);
  }
  EXPECT_FALSE((Extended(1) / 0).IsFinite());
  EXPECT_FALSE(Extended(1) / 0 >= 1);
  EXPECT_FALSE(Sqrt(Extended(-4)).IsFinite());
  EXPECT_EQ(Sqrt(Extended(1) * (1ll << 62)), Extended(1ll << 31));
}

int NativeRound(long double v) {
  return static_cast<int>(std::rint(v));
}

TEST(ExtendedFormulas, GrayValueOfEveryColour) {
  REQUIRE_X87();
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b)
        ASSERT_EQ(GrayValue(r, g, b), ClampByte(NativeRound(0.3L * r + 0.59L * g + 0.11L * b)))
            << r << " " << g << " " << b;
}

// On every processor: at each exact half the whole extended-precision sum, evaluated as
// written, decides, whatever the gray value's tables reuse to get there.
TEST(ExtendedFormulas, GrayValueAtEveryExactHalfFollowsTheWholeSum) {
  int halves = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        if ((30 * r + 59 * g + 11 * b) % 100 != 50) continue;
        ++halves;
        const int k = (30 * r + 59 * g + 11 * b) / 100;
        const Extended sum = 0.3_ext * r + 0.59_ext * g + 0.11_ext * b;
        const Extended half = k + 0.5_ext;
        const bool up = sum > half || (sum == half && (k & 1) != 0);
        ASSERT_EQ(GrayValue(r, g, b), k + (up ? 1 : 0)) << r << " " << g << " " << b;
      }
  EXPECT_EQ(halves, 167836);
}

Hsl NativeRgbToHsl(int r, int g, int b) {
  const HslFractions f = HslFractionsOf(r, g, b);
  Hsl out{NativeRound(static_cast<long double>(f.h) * 360),
          NativeRound(static_cast<long double>(f.s) * 100),
          NativeRound(static_cast<long double>(f.l) * 100)};
  if (out.h == 360) out.h = 0;
  return out;
}

// The conversion and the floating-point side the vector rows use for halves.
TEST(ExtendedFormulas, RgbToHslOfEveryColour) {
  REQUIRE_X87();
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        const Hsl want = NativeRgbToHsl(r, g, b);
        ASSERT_EQ(RgbToHsl(r, g, b), want) << r << " " << g << " " << b;
        if (r != g || g != b) {
          ASSERT_EQ(hsl_halves::FloatingHueSaturation(r, g, b), want.h * 101 + want.s)
              << r << " " << g << " " << b;
        }
      }
}

TEST(ExtendedFormulas, HslToRgbOfEveryHueSaturationAndLightness) {
  REQUIRE_X87();
  for (int h = 0; h < 360; ++h) {
    // Sextants end at 60, 120 ... 300 inclusive; the step is how far h is into its own.
    const int sextant = h == 0 ? 0 : (h - 1) / 60, step = h - 60 * sextant;
    const int up = NativeRound(step * 4.25L);
    const int down = NativeRound(255 - step * 4.25L);
    const int table[6][3] = {{255, up, 0},   {down, 255, 0}, {0, 255, up},
                             {0, down, 255}, {up, 0, 255},   {255, 0, down}};
    const int* pure = table[sextant];
    for (int s = 0; s <= 100; ++s)
      for (int l = 0; l <= 100; ++l) {
        int want[3];
        for (int c = 0; c < 3; ++c) {
          const double f = std::abs(s - 100) / 100.0;
          int x = NativeRound(pure[c] - static_cast<long double>(pure[c] - 128) * f);
          const double t = (l - 50) / 50.0;
          if (t > 0) x = NativeRound(x + static_cast<long double>(255 - x) * t);
          if (t < 0) x = NativeRound(x + static_cast<long double>(x) * t);
          want[c] = x;
        }
        ASSERT_EQ(HslToRgb(h, s, l), (Rgb{want[0], want[1], want[2]})) << h << " " << s << " " << l;
      }
  }
}

// The contrast curve takes its tangent in double. The margin below holds with this processor's
// own tan, so any correctly working tan rounds every value the same way.
TEST(ExtendedFormulas, LightnessContrastAtEveryPositionAndLevel) {
  for (int c = 0; c <= 89; ++c) {
    const double k = std::tan(c * (std::numbers::pi / 180));
    for (int l = 0; l <= 100; ++l) {
      const int p = c >= 45 ? 50 : 100 - c;
      const double product = k * (l - c + 45 - p);
      EXPECT_GT(std::fabs(product - std::floor(product) - 0.5), 1e-9) << c << " " << l;
      if (!kNativeIsX87) continue;
      const long double pi = 3.14159265358979323846264338327950288L;
      const long double kx = std::tan(static_cast<long double>(c) * pi / 180);
      const int want = std::clamp(NativeRound(kx * (l - c + 45 - p)) + p, 0, 100);
      ASSERT_EQ(LightnessContrast(l, c), want) << c << " " << l;
    }
  }
}

// The rotation's canvas and the brush disc both take whole square roots.
TEST(ExtendedFormulas, SquareRootsOfSumsOfSquares) {
  REQUIRE_X87();
  for (std::int64_t w = 1; w <= 600; ++w)
    for (std::int64_t h = 1; h <= 600; ++h)
      ASSERT_TRUE(SameBits(Sqrt(Extended(w * w + h * h)),
                           std::sqrt(static_cast<long double>(w * w + h * h))))
          << w << " " << h;
  const std::int64_t big = 2147483647;
  EXPECT_TRUE(
      SameBits(Sqrt(Extended(big * big * 2)), std::sqrt(static_cast<long double>(big) * big * 2)));
}

}  // namespace
}  // namespace quillane
