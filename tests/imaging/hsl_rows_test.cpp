// The colour model's conversions, and its row passes in every variant (each vector target,
// AVX-512 also without gathers, plain), against the plain conversions, for every colour there is
// and every H, S and L that comes back; the effects' tests take them through awkward sizes and
// bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imaging/tone.h"
#include "tests/imaging/fast_path_support.h"
#include "tests/reference/imaging_reference.h"

namespace quillane {
namespace {

// Red levels in shards of 32 so that the shards can run side by side.
class EveryColourInRows : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(RedLevels, EveryColourInRows, ::testing::Range(0, 256, 32));

TEST_P(EveryColourInRows, EveryVariantEqualsThePlainConversions) {
  const HslRowChanger unchanged(HslChange{});
  std::vector<Pixel> row(256 * 256);
  std::vector<Hsl> expected(row.size()), hsl(row.size());
  std::vector<Pixel> back(row.size()), out(row.size());
  for (int r = GetParam(); r < GetParam() + 32; ++r) {
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        const std::size_t i = static_cast<std::size_t>(g * 256 + b);
        row[i] = RgbPixel(r, g, b, 9);
        expected[i] = RgbToHslReference(r, g, b);
        ASSERT_EQ(RgbToHsl(r, g, b), expected[i]) << r << "," << g << "," << b;
        const Rgb o = HslToRgb(expected[i].h, expected[i].s, expected[i].l);
        back[i] = RgbPixel(o.r, o.g, o.b);
      }
    ForEachSplit([&] {
      RgbToHslRow(row.data(), hsl.data(), static_cast<int>(row.size()));
      unchanged.Row(row.data(), out.data(), static_cast<int>(row.size()));
      for (std::size_t i = 0; i < row.size(); ++i) {
        ASSERT_EQ(hsl[i], expected[i]) << r << "," << i / 256 << "," << i % 256;
        ASSERT_EQ(out[i], back[i]) << r << "," << i / 256 << "," << i % 256;
      }
    });
    if (HasFatalFailure()) return;
  }
}

// Every H, S and L the conversion back can meet: a saturated colour of each hue, its S moved
// down by the change and its L set through the levels.
TEST(HslRowChanger, EveryHslComesBackAsTheTablesGiveIt) {
  std::vector<Pixel> hues(360);
  std::vector<bool> found(360);
  for (int c = 0; c < 6 * 256; ++c) {
    const int v = c % 256, order = c / 256;
    const int channels[6][3] = {{255, v, 0}, {v, 255, 0}, {0, 255, v},
                                {0, v, 255}, {v, 0, 255}, {255, 0, v}};
    const auto [r, g, b] = channels[order];
    const Hsl hsl = RgbToHsl(r, g, b);
    if (hsl.s != 100 || found[static_cast<std::size_t>(hsl.h)]) continue;
    found[static_cast<std::size_t>(hsl.h)] = true;
    hues[static_cast<std::size_t>(hsl.h)] = RgbPixel(r, g, b, 9);
  }
  ASSERT_EQ(std::count(found.begin(), found.end(), true), 360);
  std::vector<Pixel> in, out(360 * 101);
  std::vector<std::uint8_t> level;
  LightnessByLevel asLevel;
  for (int l = 0; l <= 100; ++l) {
    in.insert(in.end(), hues.begin(), hues.end());
    level.insert(level.end(), 360, static_cast<std::uint8_t>(l));
  }
  for (int level0 = 0; level0 <= 100; ++level0)
    for (int l = 0; l <= 100; ++l)
      asLevel.at[static_cast<std::size_t>(level0 * 101 + l)] = static_cast<std::uint8_t>(level0);
  ForEachSplit([&] {
    for (int s = 0; s <= 100; ++s) {
      HslRowChanger(HslChange{0, s - 100, 0})
          .RowWithLevels(in.data(), out.data(), static_cast<int>(in.size()), level.data(), asLevel);
      for (std::size_t i = 0; i < out.size(); ++i) {
        const int h = static_cast<int>(i % 360), l = static_cast<int>(i / 360);
        const Rgb e = HslToRgb(h, s, l);
        ASSERT_EQ(out[i], RgbPixel(e.r, e.g, e.b)) << h << "," << s << "," << l;
      }
    }
  });
}

// Every level with every L, each pair to its own entry, up to the table's last one.
TEST(HslRowChanger, LevelsReachEveryEntryInEveryVariant) {
  std::vector<Pixel> grayOf(101);  // a gray of each L
  for (int v = 0; v < 256; ++v)
    grayOf[static_cast<std::size_t>(RgbToHsl(v, v, v).l)] = RgbPixel(v, v, v, 9);
  LightnessByLevel byLevel;
  std::vector<Pixel> in;
  std::vector<std::uint8_t> level;
  for (int k = 0; k < 256 * 101; ++k) {
    byLevel.at[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k * 37 % 101);
    in.push_back(grayOf[static_cast<std::size_t>(k % 101)]);
    level.push_back(static_cast<std::uint8_t>(k / 101));
  }
  std::vector<Pixel> out(in.size());
  ForEachSplit([&] {
    HslRowChanger(HslChange{})
        .RowWithLevels(in.data(), out.data(), static_cast<int>(in.size()), level.data(), byLevel);
    for (std::size_t k = 0; k < in.size(); ++k) {
      ASSERT_EQ(out[k], GrayPixel(HslToRgb(0, 0, static_cast<int>(k * 37 % 101)).r)) << k;
    }
  });
}

}  // namespace
}  // namespace quillane
