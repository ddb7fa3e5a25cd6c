// 16-bit bitmaps reach the full range: 5-bit white is 255, not 248.
#include <bit>
#include <cmath>

#include "tests/codecs/test_support.h"

namespace quillane::testing {
namespace {

using codecs::DecodeWithQt;
using codecs::QtFormat;

struct Layout {
  const char* name;
  int headerSize;
  std::uint32_t compression;
  std::uint32_t masks[4];  // red, green, blue, alpha
  bool topDown;
};

// The nearest 8-bit level to field value v of a field of the mask's width.
std::uint8_t Full(std::uint32_t mask, std::uint32_t word) {
  if (mask == 0) return 0;
  const double max = (1u << std::popcount(mask)) - 1;
  const double v = (word & mask) >> std::countr_zero(mask);
  return static_cast<std::uint8_t>(std::lround(v * 255 / max));
}

TEST(SixteenBitBitmap, FieldsWidenToTheNearestFullRangeLevel) {
  // The levels themselves where rounding and bit replication part ways (5-bit 3 is 24.7,
  // replication gives 24), and at both ends.
  const std::uint32_t levels[][3] = {{0x1F, 3, 25},   {0x1F, 7, 58},      {0x1F, 0, 0},
                                     {0x1F, 31, 255}, {0x7E0, 1 << 5, 4}, {0x7E0, 32 << 5, 130}};
  for (const auto& l : levels) EXPECT_EQ(Full(l[0], l[1]), l[2]) << l[0] << " " << l[1];
  const Layout layouts[] = {
      {"5-5-5 BI_RGB", 40, 0, {0x7C00, 0x03E0, 0x001F, 0}, false},
      {"5-6-5 bit fields after the header, top-down", 40, 3, {0xF800, 0x07E0, 0x001F, 0}, true},
      {"5-5-5 bit fields in a version 5 header", 124, 3, {0x7C00, 0x03E0, 0x001F, 0}, false},
      {"4-4-4-4 with alpha in a version 4 header", 108, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, true},
  };
  // 65 pixels a row: every 6-bit value and a row padded by two bytes.
  constexpr int w = 65, h = 2;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    std::vector<std::uint16_t> words;  // top row first
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        words.push_back(static_cast<std::uint16_t>(y == 0 ? x * 0x0421 + x : ~(x * 0x0841)));
    ByteWriter bits;
    for (int row = 0; row < h; ++row) {
      const int y = l.topDown ? row : h - 1 - row;
      for (int x = 0; x < w; ++x) bits.U16(words[static_cast<std::size_t>(y * w + x)]);
      bits.U16(0);
    }
    ByteWriter masks;
    if (l.headerSize == 40 && l.compression == 3)
      masks.U32(l.masks[0]).U32(l.masks[1]).U32(l.masks[2]);
    const std::vector<std::uint32_t> inHeader(std::begin(l.masks), std::end(l.masks));
    const Bitmap32 p =
        DecodeWithQt(BmpFile(BmpInfoHeader(l.headerSize, w, l.topDown ? -h : h, 16, l.compression,
                                           static_cast<std::uint32_t>(bits.Size()), 0, inHeader),
                             masks.bytes, bits.bytes),
                     QtFormat::kBitmap);
    ASSERT_EQ(p.Width(), w);
    ASSERT_EQ(p.Height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint16_t word = words[static_cast<std::size_t>(y * w + x)];
        const Pixel want{Full(l.masks[2], word), Full(l.masks[1], word), Full(l.masks[0], word),
                         l.masks[3] ? Full(l.masks[3], word) : std::uint8_t{255}};
        ASSERT_EQ(p.At(x, y), want) << x << "," << y << " word " << word;
      }
  }
}

}  // namespace
}  // namespace quillane::testing
