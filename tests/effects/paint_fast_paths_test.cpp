// Water colour and Brume: their documented cases, and every path they can take (vectors or not,
// one band or many) against their plain references, on pictures whose sizes leave odd
// remainders everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "effects/paint/brume.h"
#include "effects/paint/water_color.h"
#include "tests/imaging/fast_path_support.h"
#include "tests/reference/paint_reference.h"

namespace quillane {
namespace {

// Every target in one band and in many: up to 7 of them, whatever the picture's size.
std::vector<std::pair<std::int64_t, RowSplit>> Paths() {
  std::vector<std::pair<std::int64_t, RowSplit>> paths;
  for (const std::int64_t target : TargetsAndPlain())
    for (const RowSplit split : {RowSplit{}, RowSplit{7, 1}}) paths.emplace_back(target, split);
  return paths;
}

const std::pair<int, int> kSizes[] = {{1, 1},  {1, 9},  {9, 1},  {3, 3},  {4, 3},   {11, 5},
                                      {9, 13}, {17, 4}, {34, 6}, {45, 2}, {4101, 5}};

TEST(PaintFastPaths, WaterColorAndBrumeGiveTheReferenceBytes) {
  for (const auto& [target, split] : Paths())
    for (auto [w, h] : kSizes) {
      const FastPathVariant variant(target, split);
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " " << VectorTargetName(target));
      const Bitmap32 in = RandomPicture(w, h, static_cast<unsigned>(w * 31 + h));
      for (int cycles : {1, 2, 5}) {
        if (w > 100 && cycles == 5) continue;
        ASSERT_EQ(WaterColor(in, cycles), WaterColorReference(in, cycles)) << "cycles " << cycles;
      }
      for (int scope : {1, 3, 10}) {
        std::uint32_t fast = 0xDEADBEEF, plain = 0xDEADBEEF;
        for (int run = 0; run < 2; ++run)  // the second run goes on from the first one's seed
          ASSERT_EQ(Brume(in, scope, fast), BrumeReference(in, scope, plain)) << "scope " << scope;
        ASSERT_EQ(fast, plain);
      }
    }
}

TEST(PaintFastPaths, EachPassGivesItsFormulaAndLeavesTheFrame) {
  const Pixel untouched{1, 2, 3, 4};
  for (const auto& [target, split] : Paths())
    for (int w = 3; w < 44; w += 5) {
      const FastPathVariant variant(target, split);
      // Random bytes, and the extremes that make the sharpening clamp both ways.
      Bitmap32 in = RandomPicture(w, 4, static_cast<unsigned>(w));
      for (int x = 0; x < w; x += 2) in.At(x, 1) = in.At(x, 2) = Pixel{0, 255, 0, 9};
      Bitmap32 sharp(w, 4, untouched), median(w, 4, untouched);
      SharpenPass(in, sharp);
      MedianPass(in, median);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w; ++x) {
          if (y == 0 || y == 3 || x == 0 || x == w - 1) {
            ASSERT_EQ(sharp.At(x, y), untouched);
            ASSERT_EQ(median.At(x, y), untouched);
            continue;
          }
          ASSERT_EQ(sharp.At(x, y).a, in.At(x, y).a);
          ASSERT_EQ(median.At(x, y).a, in.At(x, y).a);
          for (std::uint8_t Pixel::*c : {&Pixel::r, &Pixel::g, &Pixel::b}) {
            const auto at = [&](int dx, int dy) { return int{in.At(x + dx, y + dy).*c}; };
            const int v = 5 * at(0, 0) - at(0, -1) - at(-1, 0) - at(1, 0) - at(0, 1);
            ASSERT_EQ(sharp.At(x, y).*c, std::clamp(v, 0, 255)) << w << " " << x << "," << y;
            int block[9];
            for (int i = 0; i < 9; ++i) block[i] = at(i % 3 - 1, i / 3 - 1);
            SelectionSort(block, 8);
            ASSERT_EQ(median.At(x, y).*c, block[4]) << w << " " << x << "," << y;
          }
        }
    }
}

// Every pixel a colour of its own, so a copied pixel tells where it came from; alpha 7.
Bitmap32 Numbered(int w, int h) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.At(x, y) = RgbPixel(y, x >> 8, x, 7);
  return b;
}

TEST(Brume, TheFirstDrawsAfterStartPickTheKnownPixelsAndTheNextRunGoesOn) {
  std::uint32_t seed = 0;
  for (std::uint32_t expected : {0u, 0u, 5u, 1u, 1u, 4u}) EXPECT_EQ(RandomDraw(seed, 6), expected);

  seed = 0;
  const Bitmap32 source = Numbered(5, 4);
  const Bitmap32 out = Brume(source, 3, seed);
  const auto opaque = [](Pixel p) { return Pixel{p.b, p.g, p.r, 255}; };
  EXPECT_EQ(out.At(1, 1), opaque(source.At(0, 0)));
  EXPECT_EQ(out.At(2, 1), opaque(source.At(0, 3)));
  EXPECT_EQ(out.At(3, 1), opaque(source.At(4, 0)));
  EXPECT_EQ(out.At(4, 0), source.At(4, 0));  // row 0 and column 0 are never written
  EXPECT_EQ(out.At(0, 2), source.At(0, 2));
  EXPECT_EQ(seed, RandomJump(0, 2 * 4 * 3));
  EXPECT_NE(Brume(source, 3, seed), out);
}

// Bands start their rows' draws by jumping ahead; the jump is the same as stepping.
TEST(Brume, AJumpAheadIsThatManyDraws) {
  std::uint32_t stepped = 12345;
  for (int i = 0; i < 1000; ++i) RandomDraw(stepped, 1);
  EXPECT_EQ(RandomJump(12345, 1000), stepped);
}

// The passes' own formulas are checked against the plain ones above; here the frame the
// whole effect leaves alone, and pictures too small for a 3 x 3 neighbourhood.
TEST(WaterColor, KeepsTheFrameAndTinyPictures) {
  const Bitmap32 in = RandomPicture(40, 9, 11);
  for (int n = 1; n <= 5; ++n) {
    const Bitmap32 out = WaterColor(in, n);
    ASSERT_EQ(out, WaterColorReference(in, n)) << n;
    for (int x = 0; x < 40; ++x) EXPECT_EQ(out.At(x, 8), in.At(x, 8));
    for (int y = 0; y < 9; ++y) EXPECT_EQ(out.At(0, y), in.At(0, y));
  }
  for (auto [w, h] : {std::pair{0, 0}, {1, 6}, {6, 1}, {2, 5}, {5, 2}})
    EXPECT_EQ(WaterColor(RandomPicture(w, h, 3), 3), RandomPicture(w, h, 3));
}

}  // namespace
}  // namespace quillane
