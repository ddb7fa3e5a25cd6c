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

// One vector of pixels. Each pixel is two 16-bit lanes, G:B and A:R, so the weighted sum takes
// two multiplies and one pairwise add and lands in the even lane; the 16-bit work then runs on
// every lane, the odd ones holding zeros. The sum is divided by 100 with the remainder deciding
// the rounding, and a vector with exact halves in it settles them all at once from the table.
template <class D>
HWY_INLINE void Gray(D d, const Pixel* in, Pixel* out, hn::Vec<D> raised, const std::uint8_t* table,
                     bool gather) {
  const hn::Repartition<std::uint16_t, D> d16;
  const hn::RebindToSigned<decltype(d16)> di16;
  const auto v = hn::LoadU(d, reinterpret_cast<const std::uint32_t*>(in));
  const auto v16 = hn::BitCast(d16, v);
  const auto blueRed = hn::And(v16, hn::Set(d16, 0x00FF));
  const auto greenAlpha = hn::ShiftRight<8>(v16);
  const auto weighted = hn::Add(hn::Mul(blueRed, hn::BitCast(d16, hn::Set(d, 0x001E000Bu))),
                                hn::Mul(greenAlpha, hn::BitCast(d16, hn::Set(d, 0x0000003Bu))));
  const auto w32 = hn::BitCast(d, weighted);
  const auto sum =
      hn::BitCast(d16, hn::Add(hn::And(w32, hn::Set(d, 0xFFFF)), hn::ShiftRight<16>(w32)));
  const auto k = hn::ShiftRight<3>(hn::MulHigh(sum, hn::Set(d16, 5243)));
  const auto rest = hn::BitCast(di16, hn::Sub(sum, hn::Mul(k, hn::Set(d16, 100))));
  const auto fifty = hn::Set(di16, 50);
  auto level =
      hn::Add(k, hn::BitCast(d16, hn::IfThenElseZero(hn::Gt(rest, fifty), hn::Set(di16, 1))));
  const auto halves = hn::Eq(rest, fifty);
  if (!hn::AllFalse(di16, halves))
    level = hn::Add(
        level, hn::BitCast(d16, hn::IfThenElseZero(
                                    halves, hn::BitCast(di16, HalfRoundsUp(d, v, table, gather)))));
  const auto gray = hn::BitCast(d, level);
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
