// Colour filter, colour panel and stria against their plain forms, on sizes that break vector
// loops, the half- and third-size copies and the bands; and stria's crafted cases.
#include <gtest/gtest.h>

#include <random>

#include "effects/adjust/color_filter.h"
#include "effects/adjust/color_panel.h"
#include "effects/surface/stria.h"
#include "tests/imaging/fast_path_support.h"
#include "tests/reference/adjust_reference.h"
#include "tests/reference/surface_reference.h"

namespace quillane {
namespace {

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
