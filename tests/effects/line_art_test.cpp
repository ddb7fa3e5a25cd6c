// Pen sketch, Vuzorar, Pen and ink and the pencil sketch: their documented cases, and their
// row-by-row routines against the plain steps on sizes that break vector loops and bands, on
// every vector target and the plain routines.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "effects/mono/bw_sketch.h"
#include "effects/mono/pen_and_ink.h"
#include "effects/mono/pen_sketch.h"
#include "effects/mono/vuzorar.h"
#include "imaging/edge_map.h"
#include "imaging/numeric.h"
#include "imaging/tone.h"
#include "tests/imaging/fast_path_support.h"
#include "tests/reference/mono_reference.h"

namespace quillane {
namespace {

TEST(PenSketch, AGrayValueEqualToThePressureIsInk) {
  Bitmap32 levels(3, 1);
  for (std::uint8_t v : {99, 100, 101}) levels.At(v - 99, 0) = Pixel{v, v, v, 7};
  ThresholdToInk(levels, 100);
  EXPECT_EQ(levels.ScanLine(0)[1], kInk);
  EXPECT_EQ(levels.ScanLine(0)[2], kPaper);
  const Bitmap32 flat(6, 5, Pixel{40, 90, 200, 255});
  EXPECT_EQ(PenSketch(flat, 254), Bitmap32(6, 5, kPaper));
  EXPECT_EQ(PenSketch(flat, 255), Bitmap32(6, 5, kInk));
}

TEST(Vuzorar, ADotBecomesAStrokeOfTwoSPlusOne) {
  using Points = std::vector<std::pair<int, int>>;  // ink in row order
  const std::tuple<HatchDirection, int, Points> cases[] = {
      {HatchDirection::Horizontal, 1, {{4, 5}, {5, 5}, {6, 5}}},
      {HatchDirection::Rising, 3, {{8, 2}, {7, 3}, {6, 4}, {5, 5}, {4, 6}, {3, 7}, {2, 8}}},
      {HatchDirection::Falling, 1, {{4, 4}, {5, 5}, {6, 6}}},
      // Up to the border rows, which are read but never written.
      {HatchDirection::Vertical,
       9,
       {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
  };
  for (const auto& [direction, passes, expected] : cases) {
    Bitmap32 b(11, 11, kPaper);
    b.At(5, 5) = kInk;
    for (int i = 0; i < passes; ++i) BitmapDilate(b, direction);
    Points ink;
    for (int i = 0; i < 121; ++i)
      if (b.Data()[i] == kInk) ink.emplace_back(i % 11, i / 11);
    EXPECT_EQ(ink, expected) << static_cast<int>(direction) << " x" << passes;
  }
}

TEST(PenAndInk, ItsOwnGrayWeightsReachNoFurtherThan254) {
  EXPECT_EQ(InkGrayValue(255, 255, 255), 254);
  EXPECT_EQ(InkGrayValue(128, 128, 128), 127);
  EXPECT_EQ(InkGrayValue(1, 0, 0) + InkGrayValue(0, 0, 1), 0);
  EXPECT_EQ(InkGrayValue(0, 1, 0), 1);
}

TEST(PenAndInk, InkAreasBecomeTheirRim) {
  // A disc of radius 6 keeps its leftmost pixel and loses the one inside it; a line two pixels
  // wide survives whole.
  Bitmap32 disc(17, 17, kPaper), line(9, 8, kPaper);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x)
      if ((x - 8) * (x - 8) + (y - 8) * (y - 8) <= 36) disc.At(x, y) = kInk;
  for (int y = 0; y < 8; ++y) line.At(4, y) = line.At(5, y) = kInk;
  const Bitmap32 rim = PenAndInk(disc, 128, false);
  EXPECT_EQ(rim.At(2, 8), kInk);
  EXPECT_EQ(rim.At(4, 8), kPaper);
  EXPECT_EQ(PenAndInk(line, 128, false), line);
  // Everything inked at 254: a frame, in the source's colours with colour ink.
  const Bitmap32 in = RandomPicture(7, 5, 5);
  const Bitmap32 frame = PenAndInk(in, 254, true);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const Pixel s = in.At(x, y), ink{s.b, s.g, s.r, 255};
      EXPECT_EQ(frame.At(x, y), x % 6 && y % 4 ? kPaper : ink);
    }
}

// Blotches of a few flat colours with a little grain: edge maps with strokes, flat paper and
// mid-range values, and photographs with dark areas to outline.
Bitmap32 Blotches(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int patch = (x / 5 + y / 4 + static_cast<int>(seed)) % 3;
      const auto v = [&](int base) {
        return static_cast<std::uint8_t>(ClampByte(base * patch + static_cast<int>(rng() % 5)));
      };
      b.At(x, y) = Pixel{v(60), v(90), v(110), static_cast<std::uint8_t>(rng())};
    }
  return b;
}

// Thresholds at a gray value the picture has, so that the "equal is ink" rule is met.
int EdgeGrayAtCentre(const Bitmap32& in) {
  Bitmap32 edges = in;
  InvertedSobelEdges(edges);
  const Pixel p = edges.At(in.Width() / 2, in.Height() / 2);
  return GrayValue(p.r, p.g, p.b);
}

// The pencil sketch's tones: contrast at, above and below neutral, and lighting likewise.
struct Tone {
  PencilToneMode mode;
  int contrast;
  int lighting;
};
constexpr Tone kTones[] = {{PencilToneMode::Contrast, 45, 0},  {PencilToneMode::Contrast, 60, 0},
                           {PencilToneMode::Contrast, 20, 0},  {PencilToneMode::Lighting, 0, 128},
                           {PencilToneMode::Lighting, 0, 170}, {PencilToneMode::Lighting, 0, 90}};

TEST(MonoFastPaths, EqualThePlainStepsAtAwkwardSizes) {
  ForEachSplit([] {
    unsigned seed = 0;
    for (const auto& [w, h] : kAwkwardSizes) {
      for (const Bitmap32& in : {Blotches(w, h, ++seed), RandomPicture(w, h, ++seed, true)}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h << " seed " << seed);
        const int pressure = EdgeGrayAtCentre(in);
        ASSERT_EQ(PenSketch(in, pressure), PenSketchReference(in, pressure));
        for (int d = 1; d <= 4; ++d) {
          const int scope = 1 + static_cast<int>(seed + 3 * static_cast<unsigned>(d)) % 10;
          const auto direction = static_cast<HatchDirection>(d);
          ASSERT_EQ(Vuzorar(in, pressure, scope, direction),
                    VuzorarReference(in, pressure, scope, direction))
              << "direction " << d << " scope " << scope;
        }
        const Pixel centre = in.At(w / 2, h / 2);
        const int threshold = InkGrayValue(centre.r, centre.g, centre.b);
        for (bool colour : {false, true})
          ASSERT_EQ(PenAndInk(in, threshold, colour), PenAndInkReference(in, threshold, colour))
              << "colour " << colour;
      }
      if (w < 3 || h < 3) continue;  // the pencil sketch takes those without an interior below
      for (const Bitmap32& in : {SoftPicture(w, h, ++seed), RandomPicture(w, h, ++seed)})
        for (const Tone& t : kTones)
          ASSERT_EQ(PencilSketch(in, t.mode, t.contrast, t.lighting),
                    PencilSketchReference(in, t.mode, t.contrast, t.lighting))
              << w << "x" << h << " lighting " << t.lighting << " contrast " << t.contrast;
    }
  });
  const Bitmap32 none;
  EXPECT_EQ(PenSketch(none, 9), PenSketchReference(none, 9));
  EXPECT_EQ(Vuzorar(none, 9, 3, HatchDirection(2)),
            VuzorarReference(none, 9, 3, HatchDirection(2)));
  EXPECT_EQ(PenAndInk(none, 9, true), PenAndInkReference(none, 9, true));
}

// The integer threshold can only differ from the extended gray next to an exact half, where
// the extended sum's own error might tip it: every such colour, the halves included, in one
// row long enough for the vector loop, at every threshold and past both ends of the range.
TEST(LineArtFastPath, InkThresholdIsTheExtendedGrayNextToEveryHalf) {
  std::vector<Pixel> row;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        const int rest = (299 * r + 587 * g + 110 * b) % 1000;
        if (rest >= 499 && rest <= 501) row.push_back(RgbPixel(r, g, b, r ^ b));
      }
  std::vector<std::uint8_t> gray(row.size()), cells(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) gray[i] = InkGrayValue(row[i].r, row[i].g, row[i].b);
  ForEachVectorTarget([&] {
    for (int t = -3; t < 258; ++t) {
      InkThresholdCells(row.data(), static_cast<int>(row.size()), t, cells.data());
      for (std::size_t i = 0; i < row.size(); ++i)
        ASSERT_EQ(cells[i], gray[i] > t ? 0xFF : 0) << "threshold " << t << " pixel " << i;
    }
  });
}

// Pictures without an interior pixel, the empty one too, keep the results the passes gave them
// one by one.
TEST(PencilFastPath, PicturesWithoutInteriorAsThePassesGaveThem) {
  for (const auto& [w, h] : {std::pair{1, 1}, {1, 6}, {6, 1}, {2, 5}, {5, 2}, {2, 2}, {0, 0}}) {
    const Bitmap32 in = RandomPicture(w, h, static_cast<unsigned>(w * 10 + h));
    Bitmap32 edges = in;
    InvertedSobelEdges(edges);
    EXPECT_EQ(PencilSketch(in, PencilToneMode::Lighting, 0, 150), PencilLightingPass(edges, 150));
    ConvertToGray(edges);
    EXPECT_EQ(PencilSketch(in, PencilToneMode::Contrast, 30, 0), PencilContrastPass(edges, 30));
  }
}

}  // namespace
}  // namespace quillane
