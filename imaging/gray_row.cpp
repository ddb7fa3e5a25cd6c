// Gray rows for the colour filter. The gray value's weighted sum is 30 R + 59 G + 11 B in
// integers; away from an exact half it rounds as the extended-precision sum does, and the exact
// halves (about one pixel in a hundred) are settled from GrayValueOfHalf's table.
//
// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_IMAGING_GRAY_ROW_PLAIN
#define QUILLANE_IMAGING_GRAY_ROW_PLAIN

#include "imaging/gray_row.h"

#include <algorithm>
#include <bit>

#include "imaging/numeric.h"
#include "imaging/tone.h"
#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as 0xAARRGGBB");

constexpr int kStretch = 512;

void PlainGrayRow(const Pixel* in, Pixel* out, int width, std::uint32_t set) {
  std::uint8_t level[kStretch];
  const std::uint32_t raised = set | 0xFF000000u;
  for (int x0 = 0; x0 < width; x0 += kStretch) {
    const int n = std::min(kStretch, width - x0);
    GrayLevels(in + x0, level, n);
    for (int i = 0; i < n; ++i) out[x0 + i] = std::bit_cast<Pixel>(level[i] * 0x010101u | raised);
  }
}

}  // namespace
}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/gray_row.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
namespace {

template <class D>
HWY_INLINE void Gray(D d, const Pixel* in, Pixel* out, hn::Vec<D> raised, const std::uint8_t* table,
                     bool gather) {
  const auto v = hn::LoadU(d, reinterpret_cast<const std::uint32_t*>(in));
  const auto gray = GrayWords(d, v, table, gather);
  hn::StoreU(hn::Or(hn::Mul(gray, hn::Set(d, 0x010101u)), raised), d,
             reinterpret_cast<std::uint32_t*>(out));
}

}  // namespace

void VectorGrayRow(const Pixel* in, Pixel* out, int width, std::uint32_t set) {
  const hn::ScalableTag<std::uint32_t> d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const auto raised = hn::Set(d, set | 0xFF000000u);
  const std::uint8_t* table = GrayHalfRoundsUp();
  const bool gather = HWY_TARGET != HWY_AVX3 || UseAvx512Gathers();
  int x = 0;
  for (; x + lanes <= width; x += lanes) Gray(d, in + x, out + x, raised, table, gather);
  if (x < width) PlainGrayRow(in + x, out + x, width - x, set);
}
#else
void VectorGrayRow(const Pixel* in, Pixel* out, int width, std::uint32_t set) {
  PlainGrayRow(in, out, width, set);
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {

HWY_EXPORT(VectorGrayRow);

void GrayRowInto(const Pixel* in, Pixel* out, int width, std::uint32_t set) {
  if (UseVectors()) return HWY_DYNAMIC_DISPATCH(VectorGrayRow)(in, out, width, set);
  PlainGrayRow(in, out, width, set);
}

}  // namespace quillane
#endif
