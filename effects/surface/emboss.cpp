// Emboss in one pass over bands of rows, each output row written once. The relief bytes and
// their gray value are worked out many at once in a vector body, with the plain loop beside it
// as the reference.
//
// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_EFFECTS_SURFACE_EMBOSS_PLAIN
#define QUILLANE_EFFECTS_SURFACE_EMBOSS_PLAIN

#include "effects/surface/emboss.h"

#include <hwy/cache_control.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "effects/registry.h"
#include "imaging/numeric.h"
#include "imaging/parallel.h"
#include "imaging/row_pass.h"
#include "imaging/tone.h"
#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

// n relief pixels from the pixels p and their neighbours q.
void PlainReliefRow(const Pixel* p, const Pixel* q, int n, int lift, Pixel* out) {
  // Byte by byte, alpha included: the gray step overwrites alpha anyway, and a plain byte loop
  // is one the compiler can widen. Locals, so that the byte stores cannot be taken to change
  // them.
  const auto* pb = reinterpret_cast<const std::uint8_t*>(p);
  const auto* qb = reinterpret_cast<const std::uint8_t*>(q);
  auto* v = reinterpret_cast<std::uint8_t*>(out);
  const int bytes = 4 * n;
  for (int i = 0; i < bytes; ++i) {
    const int d = pb[i] - qb[i] + lift;
    const int a = d < 0 ? -d : d;
    v[i] = static_cast<std::uint8_t>(a > 255 ? 255 : a);
  }
  ConvertRowToGray(out, n);
}

}  // namespace
}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/surface/emboss.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
namespace {

// The gray relief pixels from one vector of pixels p and their neighbours q. In saturating byte
// arithmetic, with lift 0..255, exactly one of (p -sat q +sat lift) -sat (q -sat p) and
// (q -sat p) -sat lift can be above 0, and it is min(255, |p - q + lift|).
template <class D>
HWY_INLINE hn::Vec<D> Relief(D d, const Pixel* p, const Pixel* q,
                             hn::Vec<hn::Repartition<std::uint8_t, D>> lift,
                             const std::uint8_t* table, bool gather) {
  const hn::Repartition<std::uint8_t, D> d8;
  const auto pv = hn::LoadU(d8, reinterpret_cast<const std::uint8_t*>(p));
  const auto qv = hn::LoadU(d8, reinterpret_cast<const std::uint8_t*>(q));
  const auto pq = hn::SaturatedSub(pv, qv);
  const auto qp = hn::SaturatedSub(qv, pv);
  const auto relief =
      hn::Or(hn::SaturatedSub(hn::SaturatedAdd(pq, lift), qp), hn::SaturatedSub(qp, lift));
  const auto gray = hn::BitCast(d8, GrayWords(d, hn::BitCast(d, relief), table, gather));
  // Byte 1 of each gray word is 0, taking alpha's place until the Or.
  alignas(16) static constexpr std::uint8_t kSpread[16] = {0, 0, 0, 1, 4,  4,  4,  5,
                                                           8, 8, 8, 9, 12, 12, 12, 13};
  return hn::Or(hn::BitCast(d, hn::TableLookupBytes(gray, hn::LoadDup128(d8, kSpread))),
                hn::Set(d, 0xFF000000u));
}

}  // namespace

// n relief pixels, for lift 0..255, a vector at a time, the first and the last overlapping
// their neighbours. In between, when stream, the result streams past the caches: a whole
// picture is far larger than they are, and streaming spares reading each line of it before
// writing it; the band then ends with FlushStream. A band that is read again at once (by an
// encoder) is stored as usual.
void VectorReliefRow(const Pixel* p, const Pixel* q, int n, int lift, bool stream, Pixel* out) {
  // At most 256 bits: on the AVX-512 processor measured, 512-bit vectors made emboss a tenth
  // slower than 256-bit ones.
  const hn::CappedTag<std::uint32_t, 8> d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const auto address = reinterpret_cast<std::uintptr_t>(out);
  if (n < lanes || address % sizeof(Pixel) != 0) return PlainReliefRow(p, q, n, lift, out);
  auto* words = reinterpret_cast<std::uint32_t*>(out);
  const std::uint8_t* table = GrayHalfRoundsUp();
  const bool gather = HWY_TARGET != HWY_AVX3 || UseAvx512Gathers();
  const auto l =
      hn::Set(hn::Repartition<std::uint8_t, decltype(d)>(), static_cast<std::uint8_t>(lift));
  hn::StoreU(Relief(d, p, q, l, table, gather), d, words);
  const int bytes = lanes * static_cast<int>(sizeof(Pixel));
  int x = static_cast<int>((bytes - address % bytes) % bytes / sizeof(Pixel));
  if (stream)
    for (; x + lanes <= n; x += lanes)
      hn::Stream(Relief(d, p + x, q + x, l, table, gather), d, words + x);
  for (; x + lanes <= n; x += lanes)
    hn::StoreU(Relief(d, p + x, q + x, l, table, gather), d, words + x);
  if (x < n)
    hn::StoreU(Relief(d, p + n - lanes, q + n - lanes, l, table, gather), d, words + n - lanes);
}
#else
void VectorReliefRow(const Pixel* p, const Pixel* q, int n, int lift, bool, Pixel* out) {
  PlainReliefRow(p, q, n, lift, out);
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {

HWY_EXPORT(VectorReliefRow);

namespace {

// The byte arithmetic wants lift as a byte; other lightings than the window's take the plain
// loop.
void ReliefRow(const Pixel* p, const Pixel* q, int n, int lift, bool stream, Pixel* out) {
  if (UseVectors() && lift >= 0 && lift <= 255)
    return HWY_DYNAMIC_DISPATCH(VectorReliefRow)(p, q, n, lift, stream, out);
  PlainReliefRow(p, q, n, lift, out);
}

// Result row y from source row p and, when relief (y above the bottom depth rows), the row
// depth further down, q: relief up to the rightmost depth columns, the source's pixels after.
void EmbossRow(const Pixel* p, const Pixel* q, int width, int depth, bool relief, int lift,
               bool stream, Pixel* row) {
  const int from = relief ? width - depth : 0;
  if (relief) ReliefRow(p, q + depth, from, lift, stream, row);
  std::memcpy(static_cast<void*>(row + from), p + from,
              static_cast<std::size_t>(width - from) * sizeof(Pixel));
}

}  // namespace

Bitmap32 emboss(const Bitmap32& source, int lighting, int depth) {
  const int width = source.Width();
  const int height = source.Height();
  const int w = width - depth;
  const int h = height - depth;
  if (depth < 1 || w <= 0 || h <= 0) return source;
  Bitmap32 out = ScratchPicture(width, height);
  // Every Q is read from the untouched source, so rows can be done in any order; the result is
  // the one a top-to-bottom pass in place gives. Unvisited pixels keep the source's.
  ParallelRowRuns(0, height, static_cast<std::size_t>(width) * 2, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      EmbossRow(source.ScanLine(y), y < h ? source.ScanLine(y + depth) : nullptr, width, depth,
                y < h, lighting + 50, true, out.ScanLine(y));
    hwy::FlushStream();
  });
  return out;
}

namespace {

// emboss as a plan for a width by height source, reading depth rows below.
RowPlan EmbossRows(int width, int height, int lighting, int depth) {
  // Where emboss gives the source back, every row is copied and none below is read.
  const bool relief = depth >= 1 && width - depth > 0 && height - depth > 0;
  const int h = relief ? height - depth : 0;
  return {0, relief ? depth : 0,
          [=](int first, int count, const Pixel* const* in, Pixel* const* out) {
            for (int i = 0; i < count; ++i)
              EmbossRow(in[i], first + i < h ? in[i + depth] : nullptr, width, depth, first + i < h,
                        lighting + 50, false, out[i]);
          }};
}

}  // namespace

const EffectSpec& EmbossEffect() {
  static const EffectSpec entry{
      .menu = EffectMenu::Veins,
      .menuPosition = 1,
      .menuEntry = "Emboss",
      .menuObjectName = "Emboss1",
      .windowObjectName = "TEmboss",
      .caption = "Emboss",
      .statusText = "Emboss",
      .cliName = "emboss",
      .batchTag = "Emboss",
      .collapsedHeight = 103,
      .expandedHeight = 184,
      .batchPushesHistory = true,
      .apply = {"Button2", "OK", ""},
      .inputField = "Edit10",
      .outputField = "Edit11",
      .params =
          {
              {.name = "lighting",
               .objectName = "TrackBar1",
               .caption = "Lighting:",
               .maximum = 200,
               .defaultValue = 100,
               .pageStep = 10,
               .numberLabel = "Label9",
               .initialNumber = "100",
               .help = "offset added to each difference; flat areas become gray 50 + lighting"},
              {.name = "depth",
               .objectName = "TrackBar2",
               .caption = "Depth:",
               .minimum = 1,
               .maximum = 5,
               .defaultValue = 3,
               .pageStep = 1,
               .numberLabel = "Label3",
               .initialNumber = "3",
               .help = "distance to the neighbour compared, down and to the right"},
          },
      .reference = {.hash = 0x9b93a73ce25c71c1,
                    .topLeft = 0x959595,
                    .centre = 0x9e9e9e,
                    .bottomRight = 0x1c4930},
      .routine =
          [](const EffectInput& in) {
            return emboss(in.source, in.params.GetInt("lighting"), in.params.GetInt("depth"));
          },
      .rowPlan =
          [](int width, int height, const EffectParams& params) {
            return EmbossRows(width, height, params.GetInt("lighting"), params.GetInt("depth"));
          },
  };
  return entry;
}

}  // namespace quillane
#endif
