// The kernel passes' rows: plain loops over 16- or 32-bit sums that the compiler widens, and a
// vector body for the 16-bit sums.
//
// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_EFFECTS_PAINT_KERNEL_ROWS_PLAIN
#define QUILLANE_EFFECTS_PAINT_KERNEL_ROWS_PLAIN

#include "effects/paint/kernel_rows.h"

#include <hwy/cache_control.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

// Bytes of a row handled per round of the plain variant: its sums stay in the first-level
// cache.
constexpr int kSumChunk = 1024;

// One tap over a stretch of bytes, on its own so that the compiler sees that nothing else
// overlaps and handles many bytes at once.
template <typename Sum>
void AddTap(const std::uint8_t* __restrict src, Sum weight, Sum* __restrict sums, int count) {
  for (int i = 0; i < count; ++i) sums[i] = static_cast<Sum>(sums[i] + weight * src[i]);
}

// The gradients weigh one column of three against the next but one: each column's weighted
// sum is formed once and serves both neighbours. sums[i] = sign (column(i - 4) - column(i + 4))
// over byte first + i, with the middle row weighing middle.
template <typename Sum>
void GradientSums(const std::uint8_t* const rows[3], int first, int count, int middle, int sign,
                  Sum* __restrict sums) {
  Sum columns[kSumChunk + 8];
  const std::uint8_t* __restrict above = rows[0] + first - 4;
  const std::uint8_t* __restrict row = rows[1] + first - 4;
  const std::uint8_t* __restrict below = rows[2] + first - 4;
  for (int i = 0; i < count + 8; ++i)
    columns[i] = static_cast<Sum>(above[i] + middle * row[i] + below[i]);
  for (int i = 0; i < count; ++i) sums[i] = static_cast<Sum>(sign * (columns[i] - columns[i + 8]));
}

// A sum limited to 0..255, by value so that the compiler does many at once.
template <typename Sum>
inline std::uint8_t Clamp(Sum v) {
  const Sum low = v < 0 ? 0 : v;
  return static_cast<std::uint8_t>(low > 255 ? 255 : low);
}

template <typename Sum, typename Taps>
void PlainSums(const Taps& taps, std::optional<ColumnGradient> gradient,
               const std::uint8_t* const rows[3], int w, std::uint8_t* dst) {
  const int bytes = 4 * w;
  Sum sums[kSumChunk];
  Sum gradientSums[kSumChunk];
  for (int first = 4; first < bytes - 4; first += kSumChunk) {
    const int count = std::min(kSumChunk, bytes - 4 - first);
    std::fill(sums, sums + count, Sum{0});
    for (const auto& t : taps)
      AddTap<Sum>(rows[t.row] + first + t.offset, static_cast<Sum>(t.weight), sums, count);
    if (gradient) {
      GradientSums(rows, first, count, gradient->middle, gradient->sign, gradientSums);
      for (int i = 0; i < count; ++i)
        dst[first + i] = static_cast<std::uint8_t>(255 - Clamp(std::max(sums[i], gradientSums[i])));
    } else {
      for (int i = 0; i < count; ++i) dst[first + i] = Clamp(sums[i]);
    }
  }
  for (int x = 1; x < w - 1; ++x) dst[4 * x + 3] = 255;
}

}  // namespace

ParamSpec KernelParam(EffectParams::Values defaults) {
  return {
      .kind = ParamKind::Cells,
      .name = "kernel",
      .captionLabel = "Label1",
      .caption = "You can change the figures",
      .minimum = std::numeric_limits<std::int32_t>::min(),
      .maximum = std::numeric_limits<std::int32_t>::max(),
      .cells = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"},
      .defaultList = std::move(defaults),
      .hint = "Change the number to get different effect",
      .help = "the 3 x 3 weights, row by row (top row first)"};
}

Kernel KernelFrom(const EffectParams::Values& values) {
  if (values.size() != 9) throw std::invalid_argument("a kernel has nine cells");
  Kernel k{};
  for (std::size_t i = 0; i < 9; ++i) {
    // Wider weights could overflow even the 64-bit sums.
    if (values[i] < INT32_MIN || values[i] > INT32_MAX)
      throw std::invalid_argument("a kernel's cells are 32-bit integers");
    k[i] = values[i];
  }
  return k;
}

std::optional<KernelRowPass> KernelRowPass::Make(const Kernel& k,
                                                 std::optional<ColumnGradient> gradient) {
  std::int64_t magnitude = 0;
  for (std::int64_t w : k) magnitude += w < 0 ? -w : w;
  KernelRowPass pass;
  pass.gradient_ = gradient;
  pass.wide_ = magnitude > 128;
  // |sum| <= magnitude * 255 must fit 32 bits.
  if (magnitude > std::numeric_limits<std::int32_t>::max() / 255) return std::nullopt;
  for (int t = 0; t < 9; ++t)
    if (k[static_cast<std::size_t>(t)] != 0)
      pass.taps_.push_back(
          {t / 3, (t % 3 - 1) * 4, static_cast<std::int32_t>(k[static_cast<std::size_t>(t)])});
  // Only a lone weight of 128 misses a signed byte; the gradient's pairs keep the kernel's
  // bounds.
  const bool bytes =
      std::all_of(k.begin(), k.end(), [](std::int64_t w) { return w < 128; }) &&
      (!gradient || (std::abs(gradient->sign) == 1 && std::abs(gradient->middle) <= 64));
  if (!pass.wide_ && bytes) {
    const auto at = [&k](int t) {
      return static_cast<std::int8_t>(k[static_cast<std::size_t>(t)]);
    };
    pass.pairs_ = {at(0), at(2), at(3), at(5), at(6), at(8), at(1), at(7), at(4), 0};
  }
  return pass;
}

void KernelRowPass::PlainRow(const std::uint8_t* const rows[3], int w, std::uint8_t* dst) const {
  if (wide_)
    PlainSums<std::int32_t>(taps_, gradient_, rows, w, dst);
  else
    PlainSums<std::int16_t>(taps_, gradient_, rows, w, dst);
}

}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/paint/kernel_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
namespace {

// The pair of signed bytes (first, second) in every 16-bit lane.
template <class D>
HWY_INLINE hn::Vec<D> BytePair(D d, int first, int second) {
  return hn::Set(d,
                 static_cast<std::int16_t>(static_cast<std::uint16_t>(
                     (static_cast<std::uint8_t>(second) << 8) | static_cast<std::uint8_t>(first))));
}

// The weights as PairSums wants them: byte pairs of (left, right), (above, below) or (centre, 0)
// neighbours, interleaved from two loads. Whichever two weights share a pair, their magnitudes
// add up to at most 128, so no pair's sum of products saturates (128 * 255 < 32768), and neither
// does the sum of all five.
template <class D>
struct Weights {
  // Built here rather than member by member: an implicit constructor would lack the target's
  // instructions, which ARM's compiler refuses to inline vectors into.
  HWY_INLINE Weights(D d, const std::int8_t* pairs, const ColumnGradient* gradient)
      : pair{BytePair(d, pairs[0], pairs[1]), BytePair(d, pairs[2], pairs[3]),
             BytePair(d, pairs[4], pairs[5]), BytePair(d, pairs[6], pairs[7]),
             BytePair(d, pairs[8], pairs[9])},
        gradientSide(gradient ? BytePair(d, gradient->sign, -gradient->sign) : hn::Zero(d)),
        gradientMiddle(gradient ? BytePair(d, gradient->sign * gradient->middle,
                                           -gradient->sign * gradient->middle)
                                : hn::Zero(d)) {
    for (int p = 0; p < 5; ++p) used[p] = pairs[2 * p] != 0 || pairs[2 * p + 1] != 0;
  }
  hn::Vec<D> pair[5];
  bool used[5];
  hn::Vec<D> gradientSide;
  hn::Vec<D> gradientMiddle;
};

// lo and hi gain the pair's weighted sums of the bytes interleaved in xy0 and xy1.
template <class D, class V8>
HWY_INLINE void AddPair(D d, V8 xy0, V8 xy1, hn::Vec<D> weights, hn::Vec<D>& lo, hn::Vec<D>& hi) {
  lo = hn::Add(lo, PairSums(d, xy0, weights));
  hi = hn::Add(hi, PairSums(d, xy1, weights));
}

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
// Deinterleaved's instruction, for each width of vector the target has.
HWY_INLINE __m128i PackBlocks(__m128i lo, __m128i hi) {
  return _mm_packus_epi16(lo, hi);
}
#if HWY_TARGET != HWY_SSE4
HWY_INLINE __m256i PackBlocks(__m256i lo, __m256i hi) {
  return _mm256_packus_epi16(lo, hi);
}
#endif
#if HWY_TARGET == HWY_AVX3
HWY_INLINE __m512i PackBlocks(__m512i lo, __m512i hi) {
  return _mm512_packus_epi16(lo, hi);
}
#endif
#endif

// The sums of the bytes interleaved within each 128-bit block, clamped to 0..255 and put back in
// their places: lo holds the first eight bytes of every block, hi the last eight. Highway's
// demotions keep no such block order; the x86 instruction that does is one of seven the portable
// form takes.
template <class D>
HWY_INLINE hn::Vec<hn::Repartition<std::uint8_t, D>> Deinterleaved(D d, hn::Vec<D> lo,
                                                                   hn::Vec<D> hi) {
  const hn::Repartition<std::uint8_t, D> d8;
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
  (void)d;
  return hn::Vec<decltype(d8)>{PackBlocks(lo.raw, hi.raw)};
#else
  const auto zero = hn::Zero(d);
  const auto top = hn::Set(d, 255);
  const auto first = hn::Min(hn::Max(lo, zero), top);
  const auto second = hn::Min(hn::Max(hi, zero), top);
  alignas(16) static constexpr std::uint8_t kOrder[16] = {0, 2, 4, 6, 8, 10, 12, 14,
                                                          1, 3, 5, 7, 9, 11, 13, 15};
  return hn::TableLookupBytes(hn::BitCast(d8, hn::Or(first, hn::ShiftLeft<8>(second))),
                              hn::LoadDup128(d8, kOrder));
#endif
}

// Which of the five weight pairs a body computes: a bit for each, or kAnyPairs to ask k.used.
constexpr int kAnyPairs = -1;
// The left and right pairs above and below, and the pair straight above and below: the kernels
// whose middle row is zero, as every default kernel's is, get a body of their own that tests
// nothing per vector.
constexpr int kOuterRowPairs = 0b01101;

template <int kPairs, class D>
HWY_INLINE bool Uses(const Weights<D>& k, int pair) {
  if constexpr (kPairs == kAnyPairs) return k.used[pair];
  return (kPairs >> pair & 1) != 0;
}

// The finished bytes from byte j on.
template <bool kGradient, int kPairs, class D>
HWY_INLINE hn::Vec<hn::Repartition<std::uint8_t, D>> Bytes(D d, const Weights<D>& k,
                                                           const std::uint8_t* above,
                                                           const std::uint8_t* row,
                                                           const std::uint8_t* below, int j) {
  const hn::Repartition<std::uint8_t, D> d8;
  using V8 = hn::Vec<decltype(d8)>;
  auto lo = hn::Zero(d), hi = hn::Zero(d);
  V8 sides[3][2];
  const std::uint8_t* rows[3] = {above + j, row + j, below + j};
  for (int r = 0; r < 3; ++r)
    if (kGradient || Uses<kPairs>(k, r)) {
      const V8 left = hn::LoadU(d8, rows[r] - 4), right = hn::LoadU(d8, rows[r] + 4);
      sides[r][0] = hn::InterleaveLower(d8, left, right);
      sides[r][1] = hn::InterleaveUpper(d8, left, right);
      if (Uses<kPairs>(k, r)) AddPair(d, sides[r][0], sides[r][1], k.pair[r], lo, hi);
    }
  if (Uses<kPairs>(k, 3)) {
    const V8 up = hn::LoadU(d8, rows[0]), down = hn::LoadU(d8, rows[2]);
    AddPair(d, hn::InterleaveLower(d8, up, down), hn::InterleaveUpper(d8, up, down), k.pair[3], lo,
            hi);
  }
  if (Uses<kPairs>(k, 4)) {
    const V8 centre = hn::LoadU(d8, rows[1]);
    const V8 zero = hn::Zero(d8);
    AddPair(d, hn::InterleaveLower(d8, centre, zero), hn::InterleaveUpper(d8, centre, zero),
            k.pair[4], lo, hi);
  }
  const auto alpha = hn::BitCast(d8, hn::Set(hn::Repartition<std::uint32_t, D>(), 0xFF000000u));
  if constexpr (!kGradient) {
    return hn::Or(Deinterleaved(d, lo, hi), alpha);
  } else {
    auto glo = hn::Zero(d), ghi = hn::Zero(d);
    AddPair(d, sides[0][0], sides[0][1], k.gradientSide, glo, ghi);
    AddPair(d, sides[1][0], sides[1][1], k.gradientMiddle, glo, ghi);
    AddPair(d, sides[2][0], sides[2][1], k.gradientSide, glo, ghi);
    // The clamp is monotonic, so the larger clamped response is the clamped larger one.
    return hn::Or(hn::Not(Deinterleaved(d, hn::Max(lo, glo), hn::Max(hi, ghi))), alpha);
  }
}

// Bytes 4 .. 4w - 5 of out, for rows of at least one vector and out 4-byte aligned. Vectors that
// overlap the first and last aligned ones give the same bytes twice; in between, the result
// streams past the caches: it is far larger than they are, and streaming spares reading each
// line of it before writing it.
template <bool kGradient, int kPairs, class D>
HWY_INLINE void Row(D d, const Weights<D>& k, const std::uint8_t* above, const std::uint8_t* row,
                    const std::uint8_t* below, int w, std::uint8_t* out) {
  const hn::Repartition<std::uint8_t, D> d8;
  const int n = static_cast<int>(hn::Lanes(d8));
  const int first = 4;
  const int end = 4 * (w - 1);
  hn::StoreU(Bytes<kGradient, kPairs>(d, k, above, row, below, first), d8, out + first);
  const auto address = reinterpret_cast<std::uintptr_t>(out);
  int j = first + static_cast<int>((n - (address + first) % n) % n);
  for (; j + n <= end; j += n)
    hn::Stream(Bytes<kGradient, kPairs>(d, k, above, row, below, j), d8, out + j);
  if (j < end)
    hn::StoreU(Bytes<kGradient, kPairs>(d, k, above, row, below, end - n), d8, out + end - n);
}

}  // namespace

bool VectorKernelRow(const std::int8_t* pairs, const ColumnGradient* gradient,
                     const std::uint8_t* const rows[3], int w, std::uint8_t* out) {
  // At most 256 bits: on the AVX-512 processor measured, 512-bit vectors made realism a tenth
  // slower than 256-bit ones (and the gradients a little faster).
  const hn::CappedTag<std::int16_t, 16> d;
  if (4 * (w - 2) < static_cast<int>(hn::Lanes(d) * 2)) return false;
  const Weights<hn::CappedTag<std::int16_t, 16>> k(d, pairs, gradient);
  int used = 0;
  for (int p = 0; p < 5; ++p) used |= k.used[p] ? 1 << p : 0;
  const bool outer = used == kOuterRowPairs;
  if (gradient && outer)
    Row<true, kOuterRowPairs>(d, k, rows[0], rows[1], rows[2], w, out);
  else if (gradient)
    Row<true, kAnyPairs>(d, k, rows[0], rows[1], rows[2], w, out);
  else if (outer)
    Row<false, kOuterRowPairs>(d, k, rows[0], rows[1], rows[2], w, out);
  else
    Row<false, kAnyPairs>(d, k, rows[0], rows[1], rows[2], w, out);
  return true;
}
#else
bool VectorKernelRow(const std::int8_t*, const ColumnGradient*, const std::uint8_t* const[3], int,
                     std::uint8_t*) {
  return false;
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {

HWY_EXPORT(VectorKernelRow);

void KernelRowPass::Row(const Pixel* above, const Pixel* row, const Pixel* below, int w,
                        Pixel* out) const {
  const std::uint8_t* rows[3] = {reinterpret_cast<const std::uint8_t*>(above),
                                 reinterpret_cast<const std::uint8_t*>(row),
                                 reinterpret_cast<const std::uint8_t*>(below)};
  auto* dst = reinterpret_cast<std::uint8_t*>(out);
  // Streaming wants whole pixels on aligned addresses, as pictures' rows always are; rows
  // shorter than a vector take the plain loop.
  if (pairs_ && UseVectors() && reinterpret_cast<std::uintptr_t>(out) % 4 == 0 &&
      HWY_DYNAMIC_DISPATCH(VectorKernelRow)(pairs_->data(), gradient_ ? &*gradient_ : nullptr, rows,
                                            w, dst))
    return;
  PlainRow(rows, w, dst);
}

void KernelRowPass::EndBand() {
  hwy::FlushStream();
}

}  // namespace quillane
#endif
