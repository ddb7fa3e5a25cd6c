#include "imaging/edge_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "imaging/numeric.h"
#include "tests/imaging/fast_path_support.h"
#include "tests/reference/imaging_reference.h"

namespace quillane {
namespace {

Pixel Inverted(Pixel p) {
  return RgbPixel(255 - p.r, 255 - p.g, 255 - p.b, p.a);
}

Bitmap32 Sobel(Bitmap32 b) {
  InvertedSobelEdges(b);
  return b;
}

// Colour channels only: the alpha of the edge map is not part of its result.
Bitmap32 Opaque(Bitmap32 b) {
  SetAlphaChannel(b, 255);
  return b;
}
::testing::AssertionResult SameColours(const Bitmap32& actual, const Bitmap32& expected) {
  if (Opaque(actual) == Opaque(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colours differ";
}

// Too small for a neighbour on one side: what there is repeats, inverted. Two high, both rows
// are row 1; otherwise the top and bottom rows repeat rows 1 and H - 2, and two wide, every
// pixel is its row's pixel 1. A single row has no rows to take.
TEST(Picsobel, SmallPicturesRepeatTheirInnerLinesInverted) {
  for (auto [w, h] :
       {std::pair{6, 2}, {2, 5}, {2, 2}, {1, 1}, {1, 2}, {1, 3}, {1, 6}, {5, 1}, {2, 1}}) {
    const Bitmap32 in = RandomPicture(w, h, static_cast<unsigned>(w * 10 + h));
    Bitmap32 expected(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        expected.At(x, y) = Inverted(
            in.At(w == 2 && h > 2 ? 1 : x, h == 1 ? 0 : std::clamp(y, 1, std::max(1, h - 2))));
    EXPECT_TRUE(SameColours(Sobel(in), expected)) << w << "x" << h;
  }
  EXPECT_TRUE(Sobel(Bitmap32()).Empty());
}

TEST(Picsobel, ThreeByThreeBordersRepeatTheOneInteriorPixel) {
  Bitmap32 in(3, 3, RgbPixel(10, 20, 30));
  in.At(1, 1) = RgbPixel(50, 20, 0);
  in.At(0, 1) = RgbPixel(40, 30, 30);
  // Red: line kernel 6 * 50 - 6 * 10 = 240, gradient 40 - 10 = 30: 255 - 240 = 15.
  // Green: 120 - 120 = 0 and 30 - 20 = 10: 245. Blue: 0 - 180 < 0 and 30 - 30 = 0: 255.
  EXPECT_TRUE(SameColours(Sobel(in), Bitmap32(3, 3, RgbPixel(15, 245, 255))));
}

// The library works row by row, in bands on several threads and on all channels at once; the
// reference goes pixel by pixel and channel by channel. Every byte must agree, alpha included.
TEST(Picsobel, MatchesTheStepByStepReference) {
  unsigned seed = 10;
  for (auto [w, h] :
       {std::pair{3, 3}, {4, 3}, {3, 4}, {17, 5}, {31, 29}, {101, 57}, {257, 130}, {733, 511}}) {
    const Bitmap32 in = RandomPicture(w, h, ++seed);
    EXPECT_EQ(Sobel(in), InvertedSobelEdgesReference(in)) << w << "x" << h;
  }
}

// The edge map's gray values and cells, in every vector variant, where the gray value's weighted
// sum is an exact half: there only the table decides, in vector groups and in the rest alike.

// Mid-level noise: its edge bytes spread over the middle of the range, where exact halves are
// common, unlike the 0 and 255 that strong noise gives.
Bitmap32 QuietNoise(int w, int h) {
  std::mt19937 rng(7);
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto c = [&] { return static_cast<std::uint8_t>(118 + rng() % 21); };
      b.At(x, y) = Pixel{c(), c(), c(), 255};
    }
  return b;
}

TEST(GrayEdgeHalves, RowsAndCellsSettleEveryHalfAsGrayValue) {
  // Every row has groups of four vectors, one of four half vectors on some targets and a rest.
  for (const int w : {301, 317}) {
    SCOPED_TRACE(::testing::Message() << "width " << w);
    const int h = 9;
    const Bitmap32 source = QuietNoise(w, h);
    const Bitmap32 edges = InvertedSobelEdgesReference(source);
    int up = 0, down = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Pixel p = edges.At(x, y);
        const int sum = 30 * p.r + 59 * p.g + 11 * p.b;
        if (sum % 100 == 50) (GrayValue(p.r, p.g, p.b) > sum / 100 ? up : down)++;
      }
    // Both ways of settling a half occur, or the comparison below would prove little.
    ASSERT_GT(up, 5);
    ASSERT_GT(down, 5);

    std::vector<std::uint8_t> gray(w), cells(w);
    ForEachSplit([&] {
      for (int y = 0; y < h; ++y) {
        GrayEdgeRow(source, y, gray.data());
        for (int level = -1; level <= 255; ++level) {
          GrayEdgeCells(source, y, level, cells.data());
          for (int x = 0; x < w; ++x) {
            const Pixel p = edges.At(x, y);
            const int v = GrayValue(p.r, p.g, p.b);
            ASSERT_EQ(gray[x], v) << x << ", " << y;
            ASSERT_EQ(cells[x], v > level ? 0xFF : 0) << x << ", " << y << " level " << level;
          }
        }
      }
    });
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace quillane
