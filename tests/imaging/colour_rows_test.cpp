// The gray and tint row kernels against their plain forms, on every vector target, at every
// alignment of the result and lengths around the vector step. (The stripe kernel is compared
// through stria with its plain form in the effects' tests.)
#include "imaging/colour_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "imaging/gray_row.h"
#include "imaging/numeric.h"
#include "imaging/tone.h"
#include "tests/imaging/fast_path_support.h"
#include "tests/reference/imaging_reference.h"

namespace quillane {
namespace {

// Alpha 0, 255 or anything.
std::vector<Pixel> Pixels(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Pixel> p(static_cast<std::size_t>(n));
  for (Pixel& q : p) {
    const std::uint32_t v = rng();
    const std::uint8_t alphas[4] = {0, 255, 255, static_cast<std::uint8_t>(v >> 24)};
    q = RgbPixel(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF, alphas[rng() % 4]);
  }
  return p;
}

TEST(GrayRow, EveryColourHasItsGrayValue) {
  // One row per red level, holding every green and blue level.
  std::vector<Pixel> in(65536), out(65536);
  ForEachVectorTarget([&] {
    for (int r = 0; r < 256; ++r) {
      for (int i = 0; i < 65536; ++i)
        in[static_cast<std::size_t>(i)] = RgbPixel(r, i >> 8, i & 0xFF, 0);
      GrayRowInto(in.data(), out.data(), 65536, 0);
      for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i)], GrayPixel(GrayValue(r, i >> 8, i & 0xFF)))
            << "r " << r << " g " << (i >> 8) << " b " << (i & 0xFF);
    }
  });
}

TEST(GrayRow, RaisedChannelsAtEveryAlignmentAndLength) {
  const std::vector<Pixel> in = Pixels(80, 1);
  ForEachVectorTarget([&] {
    for (const std::uint32_t set : {0x00FF0000u, 0x0000FFFFu, 0x00FF00FFu})
      for (int offset = 0; offset < 8; ++offset)
        for (int n = 0; n <= 40; ++n) {
          std::vector<Pixel> fast(56, Pixel{1, 2, 3, 4}), plain = fast;
          GrayRowInto(in.data() + offset, fast.data() + offset, n, set);
          GrayRowIntoReference(in.data() + offset, plain.data() + offset, n, set);
          ASSERT_EQ(fast, plain) << "offset " << offset << " n " << n;
        }
  });
}

TEST(TintRow, EqualsTintedPixelByPixel) {
  const ChannelTint tints[] = {{.set = 0x00FF0000},
                               {.add = 0x00007800, .sub = 0x00780078},
                               {.add = 0x00505000, .clear = 0xFF0000FF},
                               {.add = 0x00000032, .set = 0x0000FF00}};
  const std::vector<Pixel> in = Pixels(100, 2), alphas = Pixels(50, 3);
  ForEachVectorTarget([&] {
    for (const ChannelTint& tint : tints)
      for (const int stride : {1, 2})
        for (const bool withAlpha : {false, true})
          for (int offset = 0; offset < 8; ++offset)
            for (int n = 0; n <= 40; ++n) {
              std::vector<Pixel> out(48);
              TintRow(in.data(), stride, withAlpha ? alphas.data() : nullptr, out.data() + offset,
                      n, tint);
              for (int x = 0; x < n; ++x) {
                Pixel want = Tinted(in[static_cast<std::size_t>(stride * x)], tint);
                if (withAlpha) want.a = alphas[static_cast<std::size_t>(x)].a;
                ASSERT_EQ(out[static_cast<std::size_t>(offset + x)], want)
                    << "x " << x << " n " << n << " stride " << stride;
              }
            }
  });
}

// The colour model's conversions, and its row passes in every variant (each vector target,
// AVX-512 also without gathers, plain), against the plain conversions, for every colour there is
// and every H, S and L that comes back; the effects' tests take them through awkward sizes and
// bands.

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
