// Colour filter, colour variety, colour panel and stria on small crafted pictures, and against
// their plain formulas; the fast paths of all but colour variety against their plain forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "effects/adjust/color_filter.h"
#include "effects/adjust/color_panel.h"
#include "effects/adjust/color_variety.h"
#include "effects/surface/stria.h"
#include "imaging/numeric.h"
#include "tests/imaging/fast_path_support.h"
#include "tests/reference/adjust_reference.h"
#include "tests/reference/surface_reference.h"

namespace quillane {
namespace {

// A zone's change: channels set (-1 keeps) and then raised (limited to 255), red, green, blue.
// Floods A to D, then the nine zones of Pane 3 x 3 by row and column.
struct Change {
  int set[3], add[3];
};
const std::map<char, Change> kChanges = {
    {'A', {{255, -1, -1}, {}}},         {'B', {{-1, 255, 0}, {}}},
    {'C', {{0, -1, 255}, {}}},          {'D', {{255, -1, 255}, {}}},
    {'0', {{255, -1, -1}, {}}},         {'1', {{-1, 255, -1}, {0, 0, 50}}},
    {'2', {{-1, -1, 255}, {}}},         {'3', {{-1, 255, -1}, {100, 0, 0}}},
    {'4', {{-1, -1, 255}, {0, 50, 0}}}, {'5', {{-1, 255, -1}, {}}},
    {'6', {{255, -1, 255}, {}}},        {'7', {{-1, 255, 255}, {}}},
    {'8', {{255, -1, -1}, {}}}};

Pixel Changed(Pixel p, char zone) {
  const Change& c = kChanges.at(zone);
  std::uint8_t* channel[3] = {&p.r, &p.g, &p.b};
  for (int i = 0; i < 3; ++i) {
    if (c.set[i] >= 0) *channel[i] = static_cast<std::uint8_t>(c.set[i]);
    *channel[i] = static_cast<std::uint8_t>(std::min(255, *channel[i] + c.add[i]));
  }
  return p;
}

TEST(ColorPanel, Panel2x2WritesQuartersFromTheHalfSizeCopy) {
  const Bitmap32 in = RandomPicture(4, 4, 5);
  const Bitmap32 out = ColorPanel(in, PanelLayout::Panel2x2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      if (x % 2 == 1 && y % 2 == 1) continue;
      EXPECT_EQ(out.At(x, y), in.At(x, y)) << x << "," << y;
    }
  // The half-size copy's pixel (1, 1) is the source's (2, 2); alpha stays the base's.
  const auto expect = [&](int x, int y, char flood) {
    Pixel p = Changed(in.At(2, 2), flood);
    p.a = in.At(x, y).a;
    EXPECT_EQ(out.At(x, y), p) << flood;
  };
  expect(1, 1, 'A'), expect(3, 1, 'B'), expect(1, 3, 'C'), expect(3, 3, 'D');
}

TEST(ColorPanel, Panel3x3TilesAThirdSizeCopyWithAlphaZero) {
  const Bitmap32 out = ColorPanel(RandomPicture(301, 200, 2), PanelLayout::Panel3x3);
  ASSERT_EQ(out.Width(), 300);
  ASSERT_EQ(out.Height(), 198);
  for (int y = 0; y < 198; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_EQ(out.At(x, y).a, 0);
  for (auto [w, h] : {std::pair{2, 9}, {9, 2}, {0, 0}})
    EXPECT_TRUE(ColorPanel(RandomPicture(w, h, 1), PanelLayout::Panel3x3).Empty());
  // One source pixel per tile: every tile's own tint.
  const Bitmap32 tiles = ColorPanel(Bitmap32(3, 3, RgbPixel(100, 30, 200)), PanelLayout::Panel3x3);
  // Alpha 0 throughout.
  const Pixel expected[9] = {
      RgbPixel(255, 30, 200, 0), RgbPixel(0, 150, 80, 0),   RgbPixel(100, 30, 255, 0),
      RgbPixel(20, 90, 255, 0),  RgbPixel(220, 90, 200, 0), RgbPixel(255, 30, 255, 0),
      RgbPixel(180, 0, 255, 0),  RgbPixel(0, 110, 255, 0),  RgbPixel(180, 110, 0, 0)};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(tiles.At(i % 3, i / 3), expected[i]) << i;
}

// The zone layouts as stated, pixel by pixel in extended precision.
char PlainZone(PanelLayout layout, int x, int y, int w, int h) {
  const Extended W = w, H = h;
  const auto triangle = [](bool lower, bool right) {
    return lower ? (right ? 'D' : 'C') : (right ? 'B' : 'A');
  };
  switch (layout) {
    case PanelLayout::Pane2x2:
      return y < H / 2 ? (x < W / 2 ? 'A' : 'C') : (x < W / 2 ? 'B' : 'D');
    case PanelLayout::Pane3x3: {
      const auto zone = [](int v, Extended size) {
        return v <= size / 3 ? 0 : (v <= static_cast<Extended>(2 * Trunc(size)) / 3 ? 1 : 2);
      };
      return static_cast<char>('0' + 3 * zone(y, H) + zone(x, W));
    }
    case PanelLayout::Catercorner4:
      return triangle(x <= (W / H) * y, x >= static_cast<Extended>(w * (h - y)) / H);
    default: {
      const bool top = y <= H / 2, left = x <= W / 2;
      const Extended u = left ? x : x - W / 2, v = top ? y : y - H / 2;
      const Extended far = static_cast<Extended>(w * (h - y)) / H;
      const bool right =
          top && left ? x >= (H / 2 - y) * W / H : (left || top ? x >= far : u >= far);
      return triangle(u <= (W / H) * v, right);
    }
  }
}

TEST(ColorPanel, ZoneLayoutsMatchTheirBordersOnOddAndEvenSizes) {
  const std::pair<int, int> kSizes[] = {{7, 5},   {10, 3}, {9, 9}, {6, 4}, {5, 8}, {300, 7},
                                        {31, 17}, {1, 6},  {6, 1}, {2, 2}, {0, 0}};
  for (PanelLayout layout : {PanelLayout::Pane2x2, PanelLayout::Pane3x3, PanelLayout::Catercorner4,
                             PanelLayout::Catercorner16})
    for (auto [w, h] : kSizes) {
      const Bitmap32 in = RandomPicture(w, h, static_cast<unsigned>(w * h));
      Bitmap32 expected = in;
      for (int y = 1; y < h; ++y)
        for (int x = 1; x < w; ++x)
          expected.At(x, y) = Changed(in.At(x, y), PlainZone(layout, x, y, w, h));
      ASSERT_EQ(ColorPanel(in, layout), expected)
          << static_cast<int>(layout) << " " << w << "x" << h;
    }
  // Pane 3 x 3 at width 300: column 100 is in the left zone, column 200 in the middle one.
  const Bitmap32 pane = ColorPanel(Bitmap32(300, 2, RgbPixel(10, 10, 10)), PanelLayout::Pane3x3);
  EXPECT_EQ(pane.At(100, 1), RgbPixel(110, 255, 10));
  EXPECT_EQ(pane.At(200, 1), RgbPixel(10, 60, 255));
  EXPECT_EQ(pane.At(201, 1), RgbPixel(10, 255, 10));
}

TEST(ColorFilter, GrayThenTheFilterChannelsAtFull) {
  struct Case {
    ColorFilterKind kind;
    Pixel in, out;
  } const cases[] = {
      {ColorFilterKind::Red, RgbPixel(0, 0, 0, 0), RgbPixel(255, 0, 0)},
      {ColorFilterKind::Red, RgbPixel(10, 20, 30, 0), RgbPixel(255, 18, 18)},
      {ColorFilterKind::Yellow, RgbPixel(128, 128, 128, 0), RgbPixel(255, 255, 128)},
      {ColorFilterKind::Cyan, RgbPixel(5, 0, 0, 0), RgbPixel(2, 255, 255)},  // Round(1.5) = 2
      {ColorFilterKind::Purple, RgbPixel(0, 100, 0, 0), RgbPixel(255, 59, 255)},
      {ColorFilterKind::Blue, RgbPixel(0, 0, 100, 0), RgbPixel(11, 11, 255)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorFilter(Bitmap32(1, 1, c.in), c.kind).At(0, 0), c.out)
        << static_cast<int>(c.kind);
  EXPECT_TRUE(ColorFilter(Bitmap32(), ColorFilterKind::Red).Empty());
}

TEST(ColorVariety, ClicksAccumulateUpToFull) {
  const Bitmap32 one(1, 1, RgbPixel(100, 150, 250));
  EXPECT_EQ(variety(one, 4).At(0, 0), RgbPixel(110, 160, 250));
  EXPECT_EQ(variety(variety(one, 4), 4).At(0, 0), RgbPixel(120, 170, 250));
  EXPECT_EQ(VarietyClicks(one, {1, 5}).At(0, 0), RgbPixel(110, 160, 255));
  EXPECT_EQ(
      VarietyClicks(Bitmap32(1, 1, RgbPixel(5, 0, 0)), std::vector<std::int64_t>(25, 1)).At(0, 0),
      RgbPixel(255, 0, 0));
  EXPECT_EQ(
      VarietyClicks(Bitmap32(1, 1, RgbPixel(4, 0, 0)), std::vector<std::int64_t>(25, 1)).At(0, 0),
      RgbPixel(254, 0, 0));
  // All at once is click after click, on every size.
  for (auto [w, h] : {std::pair{13, 7}, {1, 1}, {0, 0}}) {
    const Bitmap32 in = RandomPicture(w, h, 4);
    const std::vector<std::int64_t> clicks = {3, 6, 6, 2, 4, 5, 1, 6};
    Bitmap32 stepwise = in;
    for (std::int64_t c : clicks) stepwise = variety(stepwise, static_cast<int>(c));
    EXPECT_EQ(VarietyClicks(in, clicks), stepwise) << w << "x" << h;
  }
}

// Colour filter, colour panel and stria against their plain forms, on sizes that break vector
// loops, the half- and third-size copies and the bands; and stria's crafted cases.

// Random colours; alpha 0 or 255 in most pixels, so that stria meets every case.
Bitmap32 Picture(int w, int h, unsigned seed) {
  Bitmap32 b = RandomPicture(w, h, seed);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned pick = rng() % 4;
      if (pick < 2) b.At(x, y).a = pick == 0 ? 0 : 255;
    }
  return b;
}

// The stripe layer built pixel by pixel and composited with DrawOver, as stated: transparent
// base pixels take stripes unblended and gaps as transparent white, a base larger than the layer
// keeps its excess, a smaller one is striped where both lie.
Bitmap32 PlainStria(const Bitmap32& base, int w, int h, StriaDirection direction, int t, int g,
                    int transparency, std::uint32_t colour) {
  Bitmap32 layer(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int m = (direction == StriaDirection::Vertical ? x : y) % (t + g);
      layer.At(x, y) =
          m < t ? PixelFromColorRef(colour, static_cast<std::uint8_t>(255 - transparency))
                : Pixel{255, 255, 255, 0};
    }
  Bitmap32 out = base;
  layer.DrawOver(0, 0, out);
  return out;
}

TEST(Stria, StripesStartAtTheFirstColumnOrRow) {
  const Bitmap32 white(7, 2, GrayPixel(255));
  const Bitmap32 dark = stria(white, 7, 2, StriaDirection::Vertical, 1, 2, 128, 0);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(dark.At(x, 1), GrayPixel(x % 3 == 0 ? 128 : 255)) << x;
  // Thickness 100 and space 1 leave every 101st column.
  const Bitmap32 wide =
      stria(Bitmap32(203, 1, GrayPixel(255)), 203, 1, StriaDirection::Vertical, 100, 1, 0, 0);
  for (int x = 0; x < 203; ++x) EXPECT_EQ(wide.At(x, 0).r, x == 100 || x == 201 ? 255 : 0) << x;
  // A single row is a stripe row.
  EXPECT_EQ(stria(Bitmap32(3, 1, GrayPixel(255)), 3, 1, StriaDirection::Horizontal, 1, 2, 0, 0),
            Bitmap32(3, 1, GrayPixel(0)));
}

// Six filter kinds, six panel layouts and stripes, each against its plain form.
TEST(ColourFastPath, FilterPanelAndStriaEqualThePlainOnes) {
  struct Case {
    StriaDirection direction;
    int thickness, space, transparency;
    std::uint32_t colour;
    int layerShrink;  // the layer this much smaller than the picture each way
  };
  const Case cases[] = {{StriaDirection::Vertical, 1, 2, 128, 0x000000, 0},
                        {StriaDirection::Vertical, 3, 5, 0, 0x3080FF, 2},
                        {StriaDirection::Horizontal, 2, 1, 200, 0xFFFFFF, 0},
                        {StriaDirection::Horizontal, 1, 1, 255, 0x123456, 1},
                        {StriaDirection::Vertical, 100, 255, 77, 0x00FF00, -3},
                        {StriaDirection::Horizontal, 3, 2, 1, 0x123456, -1},
                        {StriaDirection::Vertical, 3, 2, 254, 0x123456, 0}};
  ForEachSplit([&] {
    unsigned seed = 0;
    for (const auto& [w, h] : kAwkwardSizes) {
      const Bitmap32 in = Picture(w, h, ++seed);
      for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h << " kind or layout " << k);
        ASSERT_EQ(ColorFilter(in, ColorFilterKind(k)), FilterReference(in, ColorFilterKind(k)));
        ASSERT_EQ(ColorPanel(in, PanelLayout(k)), ColorPanelReference(in, PanelLayout(k)));
      }
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h << " thickness " << c.thickness
                                          << " transparency " << c.transparency);
        const int lw = w - c.layerShrink, lh = h - c.layerShrink;
        const Bitmap32 striped =
            stria(in, lw, lh, c.direction, c.thickness, c.space, c.transparency, c.colour);
        ASSERT_EQ(striped, StriaReference(in, lw, lh, c.direction, c.thickness, c.space,
                                          c.transparency, c.colour));
        ASSERT_EQ(striped, PlainStria(in, lw, lh, c.direction, c.thickness, c.space, c.transparency,
                                      c.colour));
      }
    }
  });
}

}  // namespace
}  // namespace quillane
