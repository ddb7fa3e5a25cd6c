// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_EFFECTS_WATER_COLOR_PLAIN
#define QUILLANE_EFFECTS_WATER_COLOR_PLAIN

#include "effects/paint/water_color.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "effects/registry.h"
#include "imaging/numeric.h"
#include "imaging/parallel.h"
#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

using Byte = std::uint8_t;

// Every row routine below writes n bytes (whole pixels) at dst from the bytes at the same
// places of above, row and below and from their neighbours one pixel to either side, which must
// be readable. The alpha bytes it writes are row's. dst overlaps none of the inputs.
using RowKernel = void (*)(const Byte*, const Byte*, const Byte*, Byte*, int);

// Bytes of a row handled per round, so the column sorts stay in the first-level cache.
constexpr int kChunk = 1024;

// By value, so that the compiler turns them into byte-wide min and max instructions.
inline Byte Min(Byte a, Byte b) {
  return a < b ? a : b;
}
inline Byte Max(Byte a, Byte b) {
  return a < b ? b : a;
}
inline Byte Median3(Byte a, Byte b, Byte c) {
  return Max(Min(a, b), Min(Max(a, b), c));
}

// Word by word, so that the compiler does many pixels at once.
void KeepAlpha(const Byte* __restrict row, Byte* __restrict dst, int n) {
  for (int i = 0; i < n; i += 4) {
    std::uint32_t d, r;
    std::memcpy(&d, dst + i, 4);
    std::memcpy(&r, row + i, 4);
    d = (d & 0x00FFFFFFu) | (r & 0xFF000000u);
    std::memcpy(dst + i, &d, 4);
  }
}

void PlainSharpenRow(const Byte* __restrict above, const Byte* __restrict row,
                     const Byte* __restrict below, Byte* __restrict dst, int n) {
  // Every sum lies in -1020..1275, so 16 bits hold it.
  for (int i = 0; i < n; ++i) {
    const auto v =
        static_cast<std::int16_t>(5 * row[i] - above[i] - below[i] - row[i - 4] - row[i + 4]);
    const std::int16_t low = v < 0 ? 0 : v;
    dst[i] = static_cast<Byte>(low > 255 ? 255 : low);
  }
  KeepAlpha(row, dst, n);
}

// The median of a 3 x 3 block is the median of three values: the largest of the three column
// minima, the median of the three column medians and the smallest of the three column maxima.
// Each column is sorted once and serves three neighbouring pixels; only min and max are used,
// so many bytes go at once. Any way of finding the median gives the same value.
void PlainMedianRow(const Byte* __restrict above, const Byte* __restrict row,
                    const Byte* __restrict below, Byte* __restrict dst, int n) {
  Byte lo[kChunk + 8], mid[kChunk + 8], hi[kChunk + 8];
  for (int first = 0; first < n; first += kChunk) {
    const int count = std::min(kChunk, n - first);
    const int from = first - 4;
    for (int i = 0; i < count + 8; ++i) {
      const Byte a = above[from + i], b = row[from + i], c = below[from + i];
      const Byte small = Min(a, b), large = Max(a, b);
      lo[i] = Min(small, c);
      hi[i] = Max(large, c);
      mid[i] = Max(small, Min(large, c));
    }
    for (int i = 0; i < count; ++i) {
      const Byte maxLo = Max(Max(lo[i], lo[i + 4]), lo[i + 8]);
      const Byte minHi = Min(Min(hi[i], hi[i + 4]), hi[i + 8]);
      dst[first + i] = Median3(maxLo, Median3(mid[i], mid[i + 4], mid[i + 8]), minHi);
    }
  }
  KeepAlpha(row, dst, n);
}

struct RowKernels {
  RowKernel sharpen;
  RowKernel median;
};

// The vector rows where the processor runs them, else the plain ones; defined below the vector
// bodies it chooses from.
RowKernels ChooseKernels();

// Runs kernel on every interior row of in into out.
void InteriorPass(const Bitmap32& in, Bitmap32& out, std::size_t workPerPixel, RowKernel kernel) {
  const int w = in.Width();
  const int h = in.Height();
  if (w < 3 || h < 3) return;
  const auto bytes = [](const Pixel* p) { return reinterpret_cast<const Byte*>(p); };
  ParallelRows(1, h - 1, static_cast<std::size_t>(w) * workPerPixel, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      kernel(bytes(in.ScanLine(y - 1) + 1), bytes(in.ScanLine(y) + 1),
             bytes(in.ScanLine(y + 1) + 1), reinterpret_cast<Byte*>(out.ScanLine(y) + 1),
             4 * (w - 2));
  });
}

// Columns per tile of the fused passes: the rows that the passes keep of a tile stay in the
// second-level cache. Tiles much narrower than that were slower, not faster: the source and
// result are then read and written in short pieces of many rows, which the processor's
// prefetching follows less well.
constexpr int kTile = 4096;

// All the passes, one after another, over rows y0..y1-1 and columns c0..c1-1 of the interior,
// into out. Each pass keeps only its last three rows; the rows of one pass are made as soon as
// the rows of the pass before them are, so that every row is read back from the cache. A pass
// with more passes after it covers that many more rows and columns on each side, so the tile
// needs nothing from its neighbours. The rings hold columns lo..hi-1, the widest any pass reads.
void PassesOnTile(const RowKernels& kernels, const Bitmap32& source, int passes, int y0, int y1,
                  int c0, int c1, Pixel* rings, Bitmap32& out) {
  const int w = source.Width();
  const int h = source.Height();
  const int lo = std::max(0, c0 - passes);
  const int hi = std::min(w, c1 + passes);
  const std::size_t span = static_cast<std::size_t>(hi - lo);
  // Row r after pass p (1 .. passes - 1), from column lo on.
  const auto slot = [&](int p, int r) {
    return rings + (static_cast<std::size_t>(p - 1) * 3 + static_cast<std::size_t>(r % 3)) * span;
  };
  // The first and last rows are never written, so every pass reads them from the source.
  const auto input = [&](int p, int r) {
    const Pixel* row = p == 0 || r == 0 || r == h - 1 ? source.ScanLine(r) + lo : slot(p, r);
    return reinterpret_cast<const Byte*>(row);
  };
  for (int t = y0 - passes + 1; t < y1 + passes; ++t)
    for (int p = 1; p <= passes; ++p) {
      const int r = t - p;
      const int reach = passes - p;
      if (r < std::max(1, y0 - reach) || r >= std::min(h - 1, y1 + reach)) continue;
      const int x0 = std::max(1, c0 - reach);
      const int x1 = std::min(w - 1, c1 + reach);
      const std::size_t at = 4 * static_cast<std::size_t>(x0 - lo);
      Byte* dst = p == passes ? reinterpret_cast<Byte*>(out.ScanLine(r) + x0)
                              : reinterpret_cast<Byte*>(slot(p, r)) + at;
      const RowKernel kernel = p % 3 == 1 ? kernels.sharpen : kernels.median;
      kernel(input(p - 1, r - 1) + at, input(p - 1, r) + at, input(p - 1, r + 1) + at, dst,
             4 * (x1 - x0));
      if (p == passes) continue;
      // The frame columns, where the next pass reads them.
      Pixel* ring = slot(p, r);
      if (lo == 0) ring[0] = source.ScanLine(r)[0];
      if (hi == w) ring[w - 1 - lo] = source.ScanLine(r)[w - 1];
    }
}

}  // namespace

void SharpenPass(const Bitmap32& in, Bitmap32& out) {
  InteriorPass(in, out, 6, ChooseKernels().sharpen);
}

void MedianPass(const Bitmap32& in, Bitmap32& out) {
  InteriorPass(in, out, 8, ChooseKernels().median);
}

Bitmap32 WaterColor(const Bitmap32& source, int cycles) {
  Bitmap32 picture = Bitmap32::ForOverwrite(source.Width(), source.Height());
  WaterColorInto(source, cycles, picture);
  return picture;
}

void WaterColorInto(const Bitmap32& source, int cycles, Bitmap32& out) {
  const int w = source.Width();
  const int h = source.Height();
  const std::size_t bytes = source.PixelCount() * sizeof(Pixel);
  if (bytes == 0) return;
  if (w < 3 || h < 3 || cycles < 1) {
    std::memcpy(static_cast<void*>(out.Data()), source.Data(), bytes);
    return;
  }
  const RowKernels kernels = ChooseKernels();
  const int passes = 3 * cycles;
  const int tiles = (w - 2 + kTile - 1) / kTile;
  const int widest = (w - 2 + tiles - 1) / tiles;
  const std::size_t ringPixels = static_cast<std::size_t>(passes - 1) * 3 *
                                 static_cast<std::size_t>(std::min(w, widest + 2 * passes));
  const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Pixel);
  ParallelRows(1, h - 1, static_cast<std::size_t>(w) * 8 * static_cast<std::size_t>(passes),
               [&](int y0, int y1) {
                 std::vector<Pixel> rings(ringPixels);
                 const auto tileStart = [&](int i) {
                   return 1 + static_cast<int>(static_cast<long long>(w - 2) * i / tiles);
                 };
                 for (int i = 0; i < tiles; ++i)
                   PassesOnTile(kernels, source, passes, y0, y1, tileStart(i), tileStart(i + 1),
                                rings.data(), out);
                 // The frame keeps the source.
                 for (int y = y0; y < y1; ++y) {
                   out.ScanLine(y)[0] = source.ScanLine(y)[0];
                   out.ScanLine(y)[w - 1] = source.ScanLine(y)[w - 1];
                 }
                 if (y0 == 1) std::memcpy(out.ScanLine(0), source.ScanLine(0), rowBytes);
                 if (y1 == h - 1)
                   std::memcpy(out.ScanLine(h - 1), source.ScanLine(h - 1), rowBytes);
               });
}

const EffectSpec& WaterColorEffect() {
  static const EffectSpec entry{
      .menu = EffectMenu::Color,
      .menuPosition = 5,
      .menuEntry = "Water color",
      .menuObjectName = "Watercolor1",
      .windowObjectName = "TWater_Color",
      .caption = "Water_Color",
      .statusText = "Water color",
      .cliName = "water-color",
      .batchTag = "WaterColor",
      .collapsedHeight = 103,
      .expandedHeight = 184,
      .batchPushesHistory = true,
      .inputField = "Edit10",
      .outputField = "Edit11",
      .params =
          {
              {.name = "scope",
               .objectName = "TrackBar2",
               .captionLabel = "Label2",
               .caption = "Scope:",
               .minimum = 1,
               .maximum = 5,
               .defaultValue = 3,
               .pageStep = 1,
               .numberLabel = "Label3",
               .initialNumber = "3",
               .help = "cycles of sharpening and two median passes"},
          },
      .reference = {.hash = 0xe2b296672cd83970,
                    .topLeft = 0x88522e,
                    .centre = 0x928c87,
                    .bottomRight = 0x1c4930},
      .routine =
          [](const EffectInput& in) { return WaterColor(in.source, in.params.GetInt("scope")); },
  };
  return entry;
}

}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/paint/water_color.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
namespace {

// 5 c - (a + b + l + r), clamped to 0..255, for the bytes that one 16-bit lane picks: its low
// ones (byte 0x00FF) or its high ones, shifted down.
template <class D16, class V = hn::Vec<hn::RebindToUnsigned<D16>>>
HWY_INLINE hn::Vec<D16> SharpenBytes(D16 d16, V c, V a, V b, V l, V r) {
  const auto s = [d16](V v) { return hn::BitCast(d16, v); };
  const auto centre = s(c);
  const auto sides = hn::Add(hn::Add(s(a), s(b)), hn::Add(s(l), s(r)));
  const auto v = hn::Sub(hn::Add(hn::ShiftLeft<2>(centre), centre), sides);
  return hn::Min(hn::Max(v, hn::Zero(d16)), hn::Set(d16, 255));
}

// Every byte stays in its 16-bit lane (low and high bytes are worked apart), so neither the
// vector's width nor any lane order matters and no packing is needed.
template <class D8>
HWY_INLINE void Sharpen(D8 d8, const Byte* above, const Byte* row, const Byte* below, Byte* dst) {
  const hn::Repartition<std::int16_t, D8> d16;
  const hn::RebindToUnsigned<decltype(d16)> du16;
  const auto load = [&](const Byte* p) { return hn::BitCast(du16, hn::LoadU(d8, p)); };
  const auto c = load(row), a = load(above), b = load(below), l = load(row - 4), r = load(row + 4);
  const auto low = hn::Set(du16, 0x00FF);
  const auto lowBytes = SharpenBytes(d16, hn::And(c, low), hn::And(a, low), hn::And(b, low),
                                     hn::And(l, low), hn::And(r, low));
  const auto highC = hn::ShiftRight<8>(c);
  const auto highBytes = SharpenBytes(d16, highC, hn::ShiftRight<8>(a), hn::ShiftRight<8>(b),
                                      hn::ShiftRight<8>(l), hn::ShiftRight<8>(r));
  // The high byte of every odd lane is an alpha, which keeps row's.
  const auto high = hn::OddEven(highC, hn::BitCast(du16, highBytes));
  hn::StoreU(hn::BitCast(d8, hn::Or(hn::BitCast(du16, lowBytes), hn::ShiftLeft<8>(high))), d8, dst);
}

// The sorted column (lo <= mid <= hi) of the bytes of three rows.
template <class D8>
HWY_INLINE void SortColumns(D8 d8, const Byte* above, const Byte* row, const Byte* below,
                            hn::Vec<D8>& lo, hn::Vec<D8>& mid, hn::Vec<D8>& hi) {
  const auto a = hn::LoadU(d8, above), b = hn::LoadU(d8, row), c = hn::LoadU(d8, below);
  const auto small = hn::Min(a, b), large = hn::Max(a, b);
  lo = hn::Min(small, c);
  hi = hn::Max(large, c);
  mid = hn::Max(small, hn::Min(large, c));
}

template <class V>
HWY_INLINE V Median3(V a, V b, V c) {
  return hn::Max(hn::Min(a, b), hn::Min(hn::Max(a, b), c));
}

// Each column is sorted three times here, once for each pixel it serves, straight from the
// rows: keeping the sorts in memory for the neighbours to read back, as the plain routine does,
// was slower, the stores and loads costing more than the sorting.
template <class D8>
HWY_INLINE void Median(D8 d8, const Byte* above, const Byte* row, const Byte* below, Byte* dst,
                       hn::Vec<D8> alpha) {
  hn::Vec<D8> lo[3], mid[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    const int at = 4 * (k - 1);
    SortColumns(d8, above + at, row + at, below + at, lo[k], mid[k], hi[k]);
  }
  const auto maxLo = hn::Max(hn::Max(lo[0], lo[1]), lo[2]);
  const auto minHi = hn::Min(hn::Min(hi[0], hi[1]), hi[2]);
  const auto median = Median3(maxLo, Median3(mid[0], mid[1], mid[2]), minHi);
  hn::StoreU(hn::IfVecThenElse(alpha, hn::LoadU(d8, row), median), d8, dst);
}

}  // namespace

// The two rows a vector at a time. Rows shorter than one vector take the plain routines; in
// longer ones the last vector overlaps the one before, whose bytes come out the same again.
void WaterColorSharpenRow(const Byte* above, const Byte* row, const Byte* below, Byte* dst, int n) {
  const hn::ScalableTag<Byte> d8;
  const int lanes = static_cast<int>(hn::Lanes(d8));
  if (n < lanes) return PlainSharpenRow(above, row, below, dst, n);
  int i = 0;
  for (; i + lanes <= n; i += lanes) Sharpen(d8, above + i, row + i, below + i, dst + i);
  if (i < n) {
    const int last = n - lanes;
    Sharpen(d8, above + last, row + last, below + last, dst + last);
  }
}

void WaterColorMedianRow(const Byte* above, const Byte* row, const Byte* below, Byte* dst, int n) {
  // At most 32 bytes at a time: each of the nine reads of a vector straddles two cache lines at
  // 64 bytes, which made this pass a sixth slower with AVX-512 on Zen 4 than with AVX2.
  const hn::CappedTag<Byte, 32> d8;
  const int lanes = static_cast<int>(hn::Lanes(d8));
  if (n < lanes) return PlainMedianRow(above, row, below, dst, n);
  const hn::Repartition<std::uint32_t, decltype(d8)> d32;
  const auto alpha = hn::BitCast(d8, hn::Set(d32, 0xFF000000u));
  int i = 0;
  for (; i + lanes <= n; i += lanes) Median(d8, above + i, row + i, below + i, dst + i, alpha);
  if (i < n) {
    const int last = n - lanes;
    Median(d8, above + last, row + last, below + last, dst + last, alpha);
  }
}

#else
void WaterColorSharpenRow(const Byte* above, const Byte* row, const Byte* below, Byte* dst, int n) {
  PlainSharpenRow(above, row, below, dst, n);
}
void WaterColorMedianRow(const Byte* above, const Byte* row, const Byte* below, Byte* dst, int n) {
  PlainMedianRow(above, row, below, dst, n);
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {

HWY_EXPORT(WaterColorSharpenRow);
HWY_EXPORT(WaterColorMedianRow);

namespace {

RowKernels ChooseKernels() {
  if (UseVectors())
    return {HWY_DYNAMIC_DISPATCH(WaterColorSharpenRow), HWY_DYNAMIC_DISPATCH(WaterColorMedianRow)};
  return {PlainSharpenRow, PlainMedianRow};
}

}  // namespace
}  // namespace quillane
#endif
