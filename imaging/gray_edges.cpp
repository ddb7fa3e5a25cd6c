// The gray values of the edge map, fused: each row is walked a stretch at a time, and the edge
// bytes of a stretch live only in the first-level cache. The pencil turns the row's gray values
// into pixels through a table; the pen drawings need only whether each is above their
// pressure, which the weighted sums tell without the division. The plain routines below are
// written so that the compiler handles many bytes per instruction; the vector ones after them
// are compiled for each instruction set, and the one this processor runs is chosen at run time.
//
// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_IMAGING_GRAY_EDGES_PLAIN
#define QUILLANE_IMAGING_GRAY_EDGES_PLAIN

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/edge_byte.h"
#include "imaging/edge_map.h"
#include "imaging/ink_rows.h"
#include "imaging/numeric.h"
#include "imaging/parallel.h"
#include "imaging/tone.h"
#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

// Pixels per stretch: the stretch's edge bytes, gray values and marks take about 6 KB.
constexpr int kStretch = 1024;

// The edge bytes of the pixels x0 .. x0 + n - 1 of an interior row (1 <= x0,
// x0 + n <= width - 1), as InvertedSobelEdges makes them.
[[gnu::always_inline]] inline void EdgeStretch(const std::uint8_t* __restrict above,
                                               const std::uint8_t* __restrict row,
                                               const std::uint8_t* __restrict below, int x0, int n,
                                               std::uint8_t* __restrict edge) {
  const int first = 4 * x0;
  for (int j = 0; j < 4 * n; ++j) edge[j] = InvertedEdgeByte(above, row, below, first + j);
}

// Gray values of n edge pixels: 100 times the weighted sum is 30 R + 59 G + 11 B exactly, and
// (s * 5243) >> 19 is s / 100 for every s up to 25500. An exact half is marked in half and
// left to GrayValueOfHalf; returns whether there is one.
[[gnu::always_inline]] inline bool GrayStretch(const std::uint8_t* __restrict edge, int n,
                                               std::uint8_t* __restrict level,
                                               std::uint8_t* __restrict half) {
  std::uint8_t anyHalf = 0;
  for (int x = 0; x < n; ++x) {
    const auto sum =
        static_cast<std::uint16_t>(30 * edge[4 * x + 2] + 59 * edge[4 * x + 1] + 11 * edge[4 * x]);
    const auto k = static_cast<std::uint16_t>((static_cast<std::uint32_t>(sum) * 5243u) >> 19);
    const auto rest = static_cast<std::uint16_t>(sum - 100 * k);
    half[x] = rest == 50;
    anyHalf |= half[x];
    level[x] = static_cast<std::uint8_t>(k + (rest > 50));
  }
  return anyHalf != 0;
}

void HalvesOf(const std::uint8_t* edge, std::uint8_t* level, int x) {
  level[x] = GrayValueOfHalf(edge[4 * x + 2], edge[4 * x + 1], edge[4 * x]);
}

// Whether the gray values of n edge pixels are above level, as cells (0xFF above, 0 not): the
// gray value is above level exactly when the sum is above 100 level + 50, but for an exact half
// there, where GrayValueOfHalf decides. A half at the limit is marked in half; returns whether
// there is one. The division and the other halves are not needed.
[[gnu::always_inline]] inline bool CellStretch(const std::uint8_t* __restrict edge, int n,
                                               int level, std::uint8_t* __restrict cells,
                                               std::uint8_t* __restrict half) {
  const int limit = 100 * level + 50;
  std::uint8_t anyHalf = 0;
  for (int x = 0; x < n; ++x) {
    const int sum = 30 * edge[4 * x + 2] + 59 * edge[4 * x + 1] + 11 * edge[4 * x];
    cells[x] = sum > limit ? 0xFF : 0;
    half[x] = sum == limit;
    anyHalf |= half[x];
  }
  return anyHalf != 0;
}

void CellOfHalf(const std::uint8_t* edge, int level, std::uint8_t* cells, int x) {
  cells[x] = GrayValueOfHalf(edge[4 * x + 2], edge[4 * x + 1], edge[4 * x]) > level ? 0xFF : 0;
}

void PlainCells(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                int x0, int n, int level, std::uint8_t* cells) {
  alignas(64) std::uint8_t edge[4 * kStretch];
  std::uint8_t half[kStretch];
  EdgeStretch(above, row, below, x0, n, edge);
  if (CellStretch(edge, n, level, cells, half))
    for (int x = 0; x < n; ++x)
      if (half[x]) CellOfHalf(edge, level, cells, x);
}

void PlainLevels(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                 int x0, int n, int /*level*/, std::uint8_t* level) {
  alignas(64) std::uint8_t edge[4 * kStretch];
  std::uint8_t half[kStretch];
  EdgeStretch(above, row, below, x0, n, edge);
  if (GrayStretch(edge, n, level, half))
    for (int x = 0; x < n; ++x)
      if (half[x]) HalvesOf(edge, level, x);
}

void PlainPixels(const std::uint8_t* level, int n, const std::uint32_t* pixelOf, Pixel* out) {
  for (int x = 0; x < n; ++x)
    std::memcpy(static_cast<void*>(out + x), pixelOf + level[x], sizeof(Pixel));
}

// The gray values of the pixels from x on, the plain way.
inline void LevelsFrom(const std::uint8_t* edge, int x, int n, std::uint8_t* level,
                       std::uint8_t* half) {
  if (x < n && GrayStretch(edge + 4 * x, n - x, level + x, half))
    for (int i = x; i < n; ++i)
      if (half[i - x]) HalvesOf(edge, level, i);
}

// The cells of the pixels from x on, the plain way.
inline void CellsFrom(const std::uint8_t* edge, int x, int n, int level, std::uint8_t* cells,
                      std::uint8_t* half) {
  if (x < n && CellStretch(edge + 4 * x, n - x, level, cells + x, half))
    for (int i = x; i < n; ++i)
      if (half[i - x]) CellOfHalf(edge, level, cells, i);
}

}  // namespace
}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/gray_edges.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
namespace {

// The column sums of one vector of bytes from i (i0 + k of EdgeBytes) into the sums at k:
// vertical is above + below, column above + row + below, and own the row's part of the line
// response, 6 row less vertical.
template <class D>
HWY_INLINE void ColumnSums(D d, const std::uint8_t* above, const std::uint8_t* row,
                           const std::uint8_t* below, int i, int k, std::int16_t* vertical,
                           std::int16_t* column, std::int16_t* own) {
  const hn::Rebind<std::uint8_t, D> d8;
  const auto v = hn::Add(hn::PromoteTo(d, hn::LoadU(d8, above + i)),
                         hn::PromoteTo(d, hn::LoadU(d8, below + i)));
  const auto centre = hn::PromoteTo(d, hn::LoadU(d8, row + i));
  hn::StoreU(v, d, vertical + k);
  hn::StoreU(hn::Add(v, centre), d, column + k);
  hn::StoreU(hn::Sub(hn::Mul(centre, hn::Set(d, 6)), v), d, own + k);
}

// The edge bytes of EdgeStretch a vector at a time. Each byte's response needs the column sums
// four bytes to either side, so the sums of a block are made once, where each of them serves
// four responses; blocks are short so that the sums stay in the first-level cache beside the
// rows and the edge bytes. The line is own less the vertical sums on either side, the gradient
// the column to the left less the one to the right, and demoting with unsigned saturation is
// the clamp to 0..255. Vectors of more than 256 bits gain nothing here: on AVX-512 they widen
// the bytes across the whole register and store the sums twice as wide, and were measured
// slower.
void EdgeBytes(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
               int x0, int n, std::uint8_t* edge) {
  const hn::CappedTag<std::int16_t, 16> d;
  const hn::Rebind<std::uint8_t, decltype(d)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const int first = 4 * x0;
  const int bytes = 4 * n;
  constexpr int kBlock = 256;
  HWY_ALIGN std::int16_t vertical[kBlock + 8], column[kBlock + 8], own[kBlock + 8];
  int j = 0;
  while (j + lanes <= bytes) {
    const int m = std::min(kBlock / lanes * lanes, (bytes - j) / lanes * lanes);
    // The sums from four bytes before the block to four after it.
    const int i0 = first + j - 4;
    int k = 0;
    for (; k < m; k += lanes) ColumnSums(d, above, row, below, i0 + k, k, vertical, column, own);
    // The last eight, read eight bytes wide: more would pass the row's end.
    ColumnSums(hn::CappedTag<std::int16_t, 8>(), above, row, below, i0 + k, k, vertical, column,
               own);
    for (int r = 0; r < m; r += lanes) {
      const auto line = hn::Sub(hn::Sub(hn::LoadU(d, own + r + 4), hn::Load(d, vertical + r)),
                                hn::LoadU(d, vertical + r + 8));
      const auto gradient = hn::Sub(hn::Load(d, column + r), hn::LoadU(d, column + r + 8));
      hn::StoreU(hn::Not(hn::DemoteTo(d8, hn::Max(line, gradient))), d8, edge + j + r);
    }
    j += m;
  }
  if (j < bytes) EdgeStretch(above + j, row + j, below + j, x0, (bytes - j) / 4, edge + j);
}

// 11 blue + 59 green and 30 red in the 16-bit halves of the 0xAARRGGBB words in v.
template <class D>
HWY_INLINE hn::Vec<hn::Repartition<std::int16_t, D>> WeightedPairs(D d, hn::Vec<D> v) {
  const hn::Repartition<std::int16_t, D> d16;
  return PairSums(d16, hn::BitCast(hn::Repartition<std::uint8_t, D>(), v),
                  hn::BitCast(d16, hn::Set(d, 0x001E3B0Bu)));
}

// The weighted sums 30 R + 59 G + 11 B of the 0xAARRGGBB words in v, each in its 32-bit lane.
template <class D>
HWY_INLINE hn::Vec<hn::RebindToSigned<D>> PixelSums(D d, hn::Vec<D> v) {
  const hn::RebindToSigned<D> d32;
  const hn::Repartition<std::int16_t, D> d16;
  auto odd = hn::Zero(d32);
  const auto sum =
      hn::ReorderWidenMulAccumulate(d32, WeightedPairs(d, v), hn::Set(d16, 1), hn::Zero(d32), odd);
  return hn::RearrangeToOddPlusEven(sum, odd);
}

// Vector i of the pixels from their edge bytes e on.
template <class D>
HWY_INLINE hn::Vec<D> PixelsAt(D d, const std::uint8_t* e, std::size_t i) {
  const hn::Repartition<std::uint8_t, D> d8;
  return hn::BitCast(d, hn::LoadU(d8, e + i * hn::Lanes(d8)));
}

// The low 16 bits of the 32-bit lanes of two vectors, lo's first, as one vector of T.
template <typename T, class D>
HWY_INLINE hn::Vec<hn::Repartition<T, D>> Narrowed(D /*d*/, hn::Vec<D> lo, hn::Vec<D> hi) {
  const hn::Repartition<T, D> d16;
  return hn::ConcatEven(d16, hn::BitCast(d16, hi), hn::BitCast(d16, lo));
}

// The weighted sums of the pixels of two vectors, lo's first, in 16-bit lanes: none passes 25500.
template <typename T, class D>
HWY_INLINE hn::Vec<hn::Repartition<T, D>> WeightedSums(D d, hn::Vec<D> lo, hn::Vec<D> hi) {
  const hn::RebindToSigned<D> d32;
  return Narrowed<T>(d32, PixelSums(d, lo), PixelSums(d, hi));
}

// Whether the exact halves of the pixels of two vectors round up, 0 or 1 in 16-bit lanes in the
// order of WeightedSums.
template <typename T, class D>
HWY_INLINE hn::Vec<hn::Repartition<T, D>> HalvesRoundUp(D d, hn::Vec<D> lo, hn::Vec<D> hi,
                                                        const std::uint8_t* table, bool gather) {
  return Narrowed<T>(d, HalfRoundsUp(d, lo, table, gather), HalfRoundsUp(d, hi, table, gather));
}

// Gray values of sums s, the exact halves marked in halves: (t * 5243) >> 19 is t / 100 for
// every t up to 43698, so the gray value is (s + 49) / 100 but at an exact half, where
// (s + 50) / 100 is one more.
template <class D>
HWY_INLINE hn::Vec<D> LevelsOfSums(D d, hn::Vec<D> s, hn::Mask<D>& halves) {
  const auto magic = hn::Set(d, 5243);
  const auto level = hn::ShiftRight<3>(hn::MulHigh(hn::Add(s, hn::Set(d, 49)), magic));
  halves = hn::Ne(level, hn::ShiftRight<3>(hn::MulHigh(hn::Add(s, hn::Set(d, 50)), magic)));
  return level;
}

// The gray values of 4 Lanes(d) pixels from their edge bytes e. A half of the group with exact
// halves in it settles them all at once from the table, whose reads cost less than a call and
// a mispredicted branch per half.
template <class D>
HWY_INLINE void LevelGroup(D d, const std::uint8_t* e, const std::uint8_t* table, bool gather,
                           std::uint8_t* level) {
  const hn::Repartition<std::uint16_t, D> d16;
  const hn::Repartition<std::uint8_t, D> d8;
  const auto p0 = PixelsAt(d, e, 0), p1 = PixelsAt(d, e, 1);
  const auto p2 = PixelsAt(d, e, 2), p3 = PixelsAt(d, e, 3);
  hn::Mask<decltype(d16)> h01, h23;
  auto l01 = LevelsOfSums(d16, WeightedSums<std::uint16_t>(d, p0, p1), h01);
  auto l23 = LevelsOfSums(d16, WeightedSums<std::uint16_t>(d, p2, p3), h23);
  if (!hn::AllFalse(d16, h01))
    l01 = hn::Add(l01,
                  hn::IfThenElseZero(h01, HalvesRoundUp<std::uint16_t>(d, p0, p1, table, gather)));
  if (!hn::AllFalse(d16, h23))
    l23 = hn::Add(l23,
                  hn::IfThenElseZero(h23, HalvesRoundUp<std::uint16_t>(d, p2, p3, table, gather)));
  hn::StoreU(hn::ConcatEven(d8, hn::BitCast(d8, l23), hn::BitCast(d8, l01)), d8, level);
}

// The cells of 4 Lanes(d) pixels, by comparing the sums with the limit. A sum exactly at the
// limit is a half whose gray value is the level, or above it when the half rounds up.
template <class D>
HWY_INLINE void CellGroup(D d, const std::uint8_t* e, std::int16_t sumLimit,
                          const std::uint8_t* table, bool gather, std::uint8_t* cells) {
  const hn::Repartition<std::int16_t, D> d16;
  const hn::Repartition<std::uint8_t, D> d8;
  const auto limit = hn::Set(d16, sumLimit);
  const auto p0 = PixelsAt(d, e, 0), p1 = PixelsAt(d, e, 1);
  const auto p2 = PixelsAt(d, e, 2), p3 = PixelsAt(d, e, 3);
  const auto s01 = WeightedSums<std::int16_t>(d, p0, p1);
  const auto s23 = WeightedSums<std::int16_t>(d, p2, p3);
  auto c01 = hn::VecFromMask(d16, hn::Gt(s01, limit));
  auto c23 = hn::VecFromMask(d16, hn::Gt(s23, limit));
  const auto at01 = hn::Eq(s01, limit);
  const auto at23 = hn::Eq(s23, limit);
  if (!hn::AllFalse(d16, hn::Or(at01, at23))) {
    c01 = hn::IfThenElse(at01, hn::Neg(HalvesRoundUp<std::int16_t>(d, p0, p1, table, gather)), c01);
    c23 = hn::IfThenElse(at23, hn::Neg(HalvesRoundUp<std::int16_t>(d, p2, p3, table, gather)), c23);
  }
  hn::StoreU(hn::ConcatEven(d8, hn::BitCast(d8, c23), hn::BitCast(d8, c01)), d8, cells);
}

}  // namespace

void VectorLevels(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                  int x0, int n, int /*level*/, std::uint8_t* level) {
  HWY_ALIGN std::uint8_t edge[4 * kStretch];
  std::uint8_t half[kStretch];
  EdgeBytes(above, row, below, x0, n, edge);
  const std::uint8_t* table = GrayHalfRoundsUp();
  const bool gather = HWY_TARGET != HWY_AVX3 || UseAvx512Gathers();
  // Groups of full vectors, then one of half vectors, then the rest the plain way.
  const hn::ScalableTag<std::uint32_t> d;
  const hn::Half<decltype(d)> dh;
  const int group = 4 * static_cast<int>(hn::Lanes(d));
  int x = 0;
  for (; x + group <= n; x += group) LevelGroup(d, edge + 4 * x, table, gather, level + x);
  if (x + group / 2 <= n) {
    LevelGroup(dh, edge + 4 * x, table, gather, level + x);
    x += group / 2;
  }
  LevelsFrom(edge, x, n, level, half);
}

void VectorCells(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                 int x0, int n, int level, std::uint8_t* cells) {
  HWY_ALIGN std::uint8_t edge[4 * kStretch];
  std::uint8_t half[kStretch];
  EdgeBytes(above, row, below, x0, n, edge);
  const std::uint8_t* table = GrayHalfRoundsUp();
  const bool gather = HWY_TARGET != HWY_AVX3 || UseAvx512Gathers();
  const hn::ScalableTag<std::uint32_t> d;
  const hn::Half<decltype(d)> dh;
  const auto limit = static_cast<std::int16_t>(100 * level + 50);
  const int group = 4 * static_cast<int>(hn::Lanes(d));
  int x = 0;
  for (; x + group <= n; x += group) CellGroup(d, edge + 4 * x, limit, table, gather, cells + x);
  if (x + group / 2 <= n) {
    CellGroup(dh, edge + 4 * x, limit, table, gather, cells + x);
    x += group / 2;
  }
  CellsFrom(edge, x, n, level, cells, half);
}

// The table's pixels go past the caches: the result is far larger than they are, and streaming
// stores spare reading each line of it before writing it. The band ends with a store fence.
void VectorPixels(const std::uint8_t* level, int n, const std::uint32_t* pixelOf, Pixel* out) {
  const hn::ScalableTag<std::uint32_t> d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  HWY_ALIGN std::uint32_t pixels[kStretch];
  for (int x0 = 0; x0 < n; x0 += kStretch) {
    const int m = std::min(kStretch, n - x0);
    for (int x = 0; x < m; ++x) pixels[x] = pixelOf[level[x0 + x]];
    auto* dst = reinterpret_cast<std::uint8_t*>(out + x0);
    int i = 0;
    for (; i < m && reinterpret_cast<std::uintptr_t>(dst + 4 * i) % (4 * lanes) != 0; ++i)
      std::memcpy(dst + 4 * i, pixels + i, 4);
    for (; i + lanes <= m; i += lanes)
      hn::Stream(hn::LoadU(d, pixels + i), d, reinterpret_cast<std::uint32_t*>(dst + 4 * i));
    for (; i < m; ++i) std::memcpy(dst + 4 * i, pixels + i, 4);
  }
}
#else
void VectorLevels(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                  int x0, int n, int level, std::uint8_t* out) {
  PlainLevels(above, row, below, x0, n, level, out);
}

void VectorCells(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                 int x0, int n, int level, std::uint8_t* cells) {
  PlainCells(above, row, below, x0, n, level, cells);
}

void VectorPixels(const std::uint8_t* level, int n, const std::uint32_t* pixelOf, Pixel* out) {
  PlainPixels(level, n, pixelOf, out);
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {

HWY_EXPORT(VectorLevels);
HWY_EXPORT(VectorCells);
HWY_EXPORT(VectorPixels);

namespace {

// A stretch of an interior row's gray values, or of its cells at a level.
using LevelStretch = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int,
                              int, int, std::uint8_t*);
using PixelRow = void (*)(const std::uint8_t*, int, const std::uint32_t*, Pixel*);

// The vector routines go through Highway's table on every call: until its first call, the table
// holds a function that asks the processor which target to run (a trapped instruction in a
// virtual machine) and would be kept if its address were taken then.
void DispatchedLevels(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                      int x0, int n, int level, std::uint8_t* out) {
  HWY_DYNAMIC_DISPATCH(VectorLevels)(above, row, below, x0, n, level, out);
}

void DispatchedCells(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                     int x0, int n, int level, std::uint8_t* cells) {
  HWY_DYNAMIC_DISPATCH(VectorCells)(above, row, below, x0, n, level, cells);
}

void DispatchedPixels(const std::uint8_t* level, int n, const std::uint32_t* pixelOf, Pixel* out) {
  HWY_DYNAMIC_DISPATCH(VectorPixels)(level, n, pixelOf, out);
}

LevelStretch ChooseLevels() {
  return UseVectors() ? DispatchedLevels : PlainLevels;
}

LevelStretch ChooseCells() {
  return UseVectors() ? DispatchedCells : PlainCells;
}

PixelRow ChoosePixels() {
  return UseVectors() ? DispatchedPixels : PlainPixels;
}

// Gray values (or cells) of edge row y from source rows y - 1, y and y + 1, a stretch at a
// time; the border rows and columns repeat their inner neighbours, and so do their gray values.
// rows: source rows y - 1, y and y + 1 for y clamped as above, each w pixels.
void EdgeRowLevels(LevelStretch stretch, const Pixel* const (&rows)[3], int w, int level,
                   std::uint8_t* out) {
  const auto* above = reinterpret_cast<const std::uint8_t*>(rows[0]);
  const auto* row = reinterpret_cast<const std::uint8_t*>(rows[1]);
  const auto* below = reinterpret_cast<const std::uint8_t*>(rows[2]);
  for (int x0 = 1; x0 < w - 1; x0 += kStretch)
    stretch(above, row, below, x0, std::min(kStretch, w - 1 - x0), level, out + x0);
  out[0] = out[1];
  out[w - 1] = out[w - 2];
}

void EdgeRowLevels(LevelStretch stretch, const Bitmap32& source, int y, int level,
                   std::uint8_t* out) {
  y = std::clamp(y, 1, source.Height() - 2);
  EdgeRowLevels(stretch, {source.ScanLine(y - 1), source.ScanLine(y), source.ScanLine(y + 1)},
                source.Width(), level, out);
}

// levels as the pixels GrayEdgeLevels makes of them.
std::array<std::uint32_t, 256> LevelPixels(const std::array<std::uint8_t, 256>& levels) {
  std::array<std::uint32_t, 256> pixelOf{};
  for (std::size_t v = 0; v < 256; ++v) pixelOf[v] = 0xFF000000u | 0x010101u * levels[v];
  return pixelOf;
}

}  // namespace

void GrayEdgeCells(const Bitmap32& source, int y, int level, std::uint8_t* cells) {
  // Gray values are bytes: none is above 255, all are above -1.
  EdgeRowLevels(ChooseCells(), source, y, std::clamp(level, -1, 255), cells);
}

void GrayEdgeRow(const Bitmap32& source, int y, std::uint8_t* gray) {
  EdgeRowLevels(ChooseLevels(), source, y, 0, gray);
}

Bitmap32 GrayEdgeLevels(const Bitmap32& source, const std::array<std::uint8_t, 256>& levels) {
  const int w = source.Width();
  const int h = source.Height();
  if (w < 3 || h < 3) {
    // No interior pixel: the border rules alone, the plain way.
    Bitmap32 edges = source;
    InvertedSobelEdges(edges);
    for (int y = 0; y < h; ++y) {
      Pixel* p = edges.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const std::uint8_t v = levels[GrayValue(p[x].r, p[x].g, p[x].b)];
        p[x] = Pixel{v, v, v, 255};
      }
    }
    return edges;
  }
  const LevelStretch stretch = ChooseLevels();
  const PixelRow pixels = ChoosePixels();
  const std::array<std::uint32_t, 256> pixelOf = LevelPixels(levels);

  Bitmap32 out = Bitmap32::ForOverwrite(w, h);
  ParallelRowRuns(0, h, static_cast<std::size_t>(w) * 12, [&](int y0, int y1) {
    std::vector<std::uint8_t> level(static_cast<std::size_t>(w));
    for (int y = y0; y < y1; ++y) {
      EdgeRowLevels(stretch, source, y, 0, level.data());
      pixels(level.data(), w, pixelOf.data(), out.ScanLine(y));
    }
    EndStreamedRows();
  });
  return out;
}

RowPlan GrayEdgeLevelsRows(int width, int height, const std::array<std::uint8_t, 256>& levels) {
  if (width < 3 || height < 3) return {};
  // The edge row of y reads rows y - 1 .. y + 1, clamped to 1 .. height - 2 first: the top row
  // reads two rows below it and the bottom one two above. The band's pixels are stored as usual,
  // for the encoder reads them at once.
  return {2, 2,
          [width, height, stretch = ChooseLevels(), pixelOf = LevelPixels(levels)](
              int first, int count, const Pixel* const* in, Pixel* const* out) {
            std::vector<std::uint8_t> level(static_cast<std::size_t>(width));
            for (int i = 0; i < count; ++i) {
              const int r = std::clamp(first + i, 1, height - 2) - first;
              EdgeRowLevels(stretch, {in[r - 1], in[r], in[r + 1]}, width, 0, level.data());
              PlainPixels(level.data(), width, pixelOf.data(), out[i]);
            }
          }};
}

}  // namespace quillane
#endif
