// Texture and stria on small crafted pictures, and against their plain formulas.
#include <gtest/gtest.h>

#include "data/texture_tiles.h"
#include "effects/surface/stria.h"
#include "effects/surface/texture.h"
#include "imaging/tone.h"
#include "tests/imaging/random_picture.h"
#include "tests/reference/surface_reference.h"

namespace quillane {
namespace {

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

// Smaller pictures take the tile's top-left part, larger ones repeat it from the corner.
TEST(Texture, MatchesThePlainConversionsOnEverySize) {
  for (int n : {1, 5, 14})
    for (int pressure : {0, 25, 50, 100})
      for (auto [w, h] : {std::pair{130, 61}, {40, 3}, {1, 59}, {59, 1}, {1, 1}, {0, 0}}) {
        const Bitmap32 base = RandomPicture(w, h, static_cast<unsigned>(n * 131 + pressure));
        ASSERT_EQ(texture(base, TextureTile(n), pressure),
                  TextureReference(base, TextureTile(n), pressure))
            << n << " " << pressure << " " << w << "x" << h;
      }
}

}  // namespace
}  // namespace quillane
