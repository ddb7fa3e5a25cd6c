// The kernel filters (realism, and the kernel-and-gradient filter behind pop art and abstract)
// and emboss: crafted cases, and the banded passes on every vector target against their plain
// references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "effects/paint/abstract.h"
#include "effects/paint/kernel_gradient.h"
#include "effects/paint/pop_art.h"
#include "effects/paint/realism.h"
#include "effects/surface/emboss.h"
#include "imaging/numeric.h"
#include "tests/imaging/fast_path_support.h"
#include "tests/reference/surface_reference.h"

namespace quillane {
namespace {

// Black and white in stripes and checks: the largest sums of either sign.
Bitmap32 Extremes(int w, int h) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto v = static_cast<std::uint8_t>((x + y) % 2 * 255);
      b.At(x, y) = Pixel{v, static_cast<std::uint8_t>(y % 2 * 255), 255, v};
    }
  return b;
}

TEST(KernelFastPath, EqualsTheReferencesAtAwkwardSizes) {
  // Defaults, pairs of weights at the byte limits, a lone 128, kernels beyond 16 bits and at
  // the edge of 32 (255 times their magnitudes is 2^31 - 128).
  const Kernel kernels[] = {{1, 2, 1, 0, 0, 0, -1, -1, -1},
                            {-1, -1, -1, 0, 0, 0, -1, -1, -1},
                            {-1, -2, -1, 0, 0, 0, 1, 2, 1},
                            {-128},
                            {127, 0, 1},
                            {0, 64, 0, 0, 0, 0, 0, 64},
                            {0, 0, 0, 0, -64, 0, 0, -64},
                            {0, 0, 0, 0, 128},
                            {3, -17, 9, 40, -5, 11, -2, 30, 8},
                            {200, 0, 0, 0, -90},
                            {8421504},
                            {-4210752, 0, 0, 0, 0, 0, 0, 0, -4210752}};
  ForEachSplit([&] {
    unsigned seed = 0;
    for (const auto& [w, h] : kAwkwardSizes)
      for (const Bitmap32& in : {RandomPicture(w, h, ++seed), Extremes(w, h)})
        for (const Kernel& k : kernels) {
          SCOPED_TRACE(::testing::Message() << w << "x" << h << " k0 " << k[0]);
          ASSERT_EQ(realism(in, k), ConvolvePlain(in, k, 1));
          ASSERT_EQ(Abstract(in, k), KernelGradientPlain(in, k, Gradient::LeftMinusRight));
          ASSERT_EQ(PopArt(in, k), KernelGradientPlain(in, k, Gradient::RightMinusLeftSobel));
        }
  });
}

// The effects' gradients count the middle row once or twice; heavier ones up to what the byte
// pairs hold, on columns two pixels apart that differ most.
TEST(KernelFastPath, GradientRowsWithHeavierMiddlesEqualThePlainRow) {
  const int w = 75;
  Bitmap32 in = RandomPicture(w, 3, 5);
  for (int x = 0; x < w; x += 9) in.At(x, 1) = Pixel{255, 0, 255, 0};
  for (const ColumnGradient gradient : {ColumnGradient{1, 1}, {2, -1}, {17, -1}, {64, 1}}) {
    const auto pass = KernelRowPass::Make({-1, 0, 1, 2, 0, -2, 1, 0, -1}, gradient);
    ASSERT_TRUE(pass);
    const auto run = [&] {
      Bitmap32 out(w, 1);
      pass->Row(in.ScanLine(0), in.ScanLine(1), in.ScanLine(2), w, out.ScanLine(0));
      return out;
    };
    const Bitmap32 plain = [&] {
      const FastPathVariant variant(std::int64_t{0});  // the plain routines
      return run();
    }();
    ForEachVectorTarget([&] { ASSERT_EQ(run(), plain) << gradient.middle; });
  }
}

// Reliefs of awkward sizes, and pictures of those sizes themselves: the rightmost and bottom
// depth pixels stay as they were, and pictures no larger than depth either way come back whole.
TEST(EmbossFastPath, EqualsTheReferenceAtAwkwardSizes) {
  ForEachSplit([] {
    for (const auto& [w, h] : kAwkwardSizes)
      for (int depth : {1, 2, 5})
        // The window's lightings, and beyond them those the byte arithmetic cannot take.
        for (int lighting : {0, 100, 200, 205, -51, 206})
          for (const int grow : {depth, 0}) {
            const Bitmap32 in = RandomPicture(w + grow, h + grow, static_cast<unsigned>(w + h));
            ASSERT_EQ(emboss(in, lighting, depth), EmbossReference(in, lighting, depth))
                << w << "x" << h << " depth " << depth << " " << lighting << " grown " << grow;
          }
  });
  EXPECT_TRUE(emboss(Bitmap32(), 100, 1).Empty());
}

// Every relief byte for lightings across the range the byte arithmetic takes, and the gray
// value of every colour, exact halves included: the same on every target as the plain loop's.
// Even rows are P, odd rows Q: output row 2j, pixel x, is the relief of P(x, 2j) against
// Q(x + 1, 2j + 1).
TEST(EmbossFastPath, EveryReliefByteAndEveryGrayValueAsThePlainVariant) {
  Bitmap32 in(257, 512);
  const auto fill = [&in](const auto& p, const auto& q) {
    for (int j = 0; j < 256; ++j)
      for (int x = 0; x < 256; ++x) {
        in.ScanLine(2 * j)[x] = p(x, j);
        in.ScanLine(2 * j + 1)[x + 1] = q(x, j);
      }
  };
  const auto same = [&in](int lighting) {
    const Bitmap32 plain = [&] {
      const FastPathVariant variant(std::int64_t{0});  // the plain routines
      return emboss(in, lighting, 1);
    }();
    ForEachSplit([&] { ASSERT_EQ(emboss(in, lighting, 1), plain) << "lighting " << lighting; });
  };
  fill([](int x, int) { return GrayPixel(x, 0); }, [](int, int j) { return GrayPixel(j, 0); });
  for (int lighting : {-50, -49, 0, 77, 100, 200, 204, 205}) {
    same(lighting);
    if (HasFatalFailure()) return;
  }
  // With lighting 200 and P = 5, a Q of 255 - v gives the relief v.
  for (int r = 0; r < 256; ++r) {
    fill(
        [](int, int) {
          return Pixel{5, 5, 5, 0};
        },
        [r](int b, int g) { return RgbPixel(255 - r, 255 - g, 255 - b, 0); });
    SCOPED_TRACE(::testing::Message() << "red " << r);
    same(200);
    if (HasFatalFailure()) return;
  }
}

constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
const Kernel kDefault{1, 2, 1, 0, 0, 0, -1, -1, -1};
const Kernel kPopArt{-1, -2, -1, 0, 0, 0, 1, 2, 1};
TEST(KernelGradient, SmallPicturesRepeatTheirInnerLineInverted) {
  Bitmap32 twoHigh(4, 2, Pixel{1, 2, 3, 0});
  for (int x = 0; x < 4; ++x) twoHigh.At(x, 1) = Pixel{10, 20, 30, 40};
  EXPECT_EQ(PopArt(twoHigh, kPopArt), Bitmap32(4, 2, Pixel{245, 235, 225, 255}));
  Bitmap32 twoWide(2, 3, Pixel{1, 2, 3, 0});
  twoWide.At(1, 1) = Pixel{10, 20, 30, 40};
  EXPECT_EQ(PopArt(twoWide, kPopArt), Bitmap32(2, 3, Pixel{245, 235, 225, 255}));
  EXPECT_EQ(PopArt(Bitmap32(5, 1, Pixel{1, 2, 3, 4}), kPopArt),
            Bitmap32(5, 1, Pixel{254, 253, 252, 255}));
}

// Kernels too heavy for 32-bit sums take the plain loop, whose sums clamp: any channel that is
// not 0 where the weight is gives 255, drawn black.
TEST(KernelGradient, SumsBeyondThirtyTwoBitsClamp) {
  const Kernel opposite{kMax, 0, 0, 0, 0, 0, 0, 0, -kMax};
  for (Gradient g : {Gradient::LeftMinusRight, Gradient::RightMinusLeftSobel})
    ASSERT_EQ(KernelGradientFilter(RandomPicture(29, 13, 5), opposite, g),
              KernelGradientPlain(RandomPicture(29, 13, 5), opposite, g));
  EXPECT_EQ(PopArt(Bitmap32(3, 3, Pixel{0, 1, 2, 255}), Kernel{kMax, kMax, kMax}),
            Bitmap32(3, 3, Pixel{255, 0, 0, 255}));
}

TEST(Realism, SumsBeyondThirtyTwoBitsClamp) {
  Bitmap32 sparse(3, 3, Pixel{0, 0, 0, 255});
  sparse.At(0, 0) = Pixel{0, 1, 255, 255};
  const Kernel heavy{kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax};
  EXPECT_EQ(realism(sparse, heavy).At(1, 1), (Pixel{0, 255, 255, 255}));
  Kernel negative = heavy;
  negative[0] = kMin;
  EXPECT_EQ(realism(sparse, negative).At(1, 1), (Pixel{0, 0, 0, 255}));
}

// Every caller divides by 1; other divisors take the plain loop, and pictures without an
// interior come back as they were.
TEST(Realism, DivisorsAndPicturesWithoutInterior) {
  const Bitmap32 noise = RandomPicture(37, 11, 99);
  EXPECT_EQ(Convolve(noise, kDefault, 3), ConvolvePlain(noise, kDefault, 3));
  for (auto [w, h] : {std::pair{0, 0}, {1, 6}, {6, 1}, {2, 5}, {5, 2}})
    EXPECT_EQ(realism(RandomPicture(w, h, 99), kDefault), RandomPicture(w, h, 99));
}

}  // namespace
}  // namespace quillane
