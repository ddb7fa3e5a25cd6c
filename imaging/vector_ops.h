// Pieces the vector routines share, compiled once for each target: a file that uses them
// includes this after hwy/highway.h inside its per-target part (between foreach_target.h's
// passes), so the guard below toggles with Highway's instead of stopping the second pass.
#if defined(QUILLANE_IMAGING_VECTOR_OPS_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUILLANE_IMAGING_VECTOR_OPS_H_
#undef QUILLANE_IMAGING_VECTOR_OPS_H_
#else
#define QUILLANE_IMAGING_VECTOR_OPS_H_
#endif

#include <hwy/highway.h>

#include <cstdint>

// Highway also compiles each file for its one-lane fallback, which the dispatch never chooses
// (vector_dispatch.h); there a file's vector routine only forwards to its plain one.
#define QUILLANE_VECTOR_TARGET (HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128)

#if QUILLANE_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// 32-bit words read from table at the byte offsets in offsets, each lane its own; gather says
// whether to use the processor's gather instruction, which AVX-512 processors with the gather
// data sampling fix run slowly (UseAvx512Gathers).
template <class D>
HWY_INLINE hn::Vec<D> TableWords(D d, const std::uint8_t* table, hn::Vec<D> offsets, bool gather) {
  const hn::RebindToSigned<D> di;
  if (gather)
    return hn::BitCast(d, hn::GatherOffset(di, reinterpret_cast<const std::int32_t*>(table),
                                           hn::BitCast(di, offsets)));
  HWY_ALIGN std::uint32_t lanes[hn::MaxLanes(D())];
  hn::Store(offsets, d, lanes);
  for (std::size_t i = 0; i < hn::Lanes(d); ++i) {
    std::uint32_t word;
    __builtin_memcpy(&word, table + lanes[i], sizeof word);
    lanes[i] = word;
  }
  return hn::Load(d, lanes);
}

// Whether an exact half of the gray value's weighted sum rounds up, 0 or 1 in each 32-bit lane,
// for the 0xAARRGGBB pixels in v; table is GrayHalfRoundsUp(), a bit for each red, green and
// blue hundred. Lanes whose sum is no exact half get a meaningless bit, which the caller masks
// off.
template <class D>
HWY_INLINE hn::Vec<D> HalfRoundsUp(D d, hn::Vec<D> v, const std::uint8_t* table, bool gather) {
  const hn::RebindToSigned<D> di;
  const auto redGreen = hn::And(hn::ShiftRight<8>(v), hn::Set(d, 0xFFFF));
  const auto bits = TableWords(d, table, redGreen, gather);
  const auto blue = hn::BitCast(di, hn::And(v, hn::Set(d, 0xFF)));
  const auto one = hn::Set(di, 1);
  const auto hundreds = hn::Add(hn::IfThenElseZero(hn::Gt(blue, hn::Set(di, 99)), one),
                                hn::IfThenElseZero(hn::Gt(blue, hn::Set(di, 199)), one));
  return hn::And((bits >> hn::BitCast(d, hundreds)), hn::Set(d, 1));
}

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
// PairSums's instruction, for each width of vector the target has.
HWY_INLINE __m128i MultiplyAddBytePairs(__m128i xy, __m128i weights) {
  return _mm_maddubs_epi16(xy, weights);
}
#if HWY_TARGET != HWY_SSE4
HWY_INLINE __m256i MultiplyAddBytePairs(__m256i xy, __m256i weights) {
  return _mm256_maddubs_epi16(xy, weights);
}
#endif
#if HWY_TARGET == HWY_AVX3
HWY_INLINE __m512i MultiplyAddBytePairs(__m512i xy, __m512i weights) {
  return _mm512_maddubs_epi16(xy, weights);
}
#endif
#endif

// Each pair of unsigned bytes in xy times the pair of signed bytes in weights, added into one
// 16-bit lane: the caller sees to it that no sum leaves 16 bits. Highway has no such multiply; on
// x86-64 one instruction does what the portable form takes six steps for.
template <class D>
HWY_INLINE hn::Vec<D> PairSums(D d, hn::Vec<hn::Repartition<std::uint8_t, D>> xy,
                               hn::Vec<D> weights) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
  (void)d;
  return hn::Vec<D>{MultiplyAddBytePairs(xy.raw, weights.raw)};
#else
  const hn::RebindToUnsigned<D> du;
  const auto pairs = hn::BitCast(du, xy);
  const auto x = hn::BitCast(d, hn::And(pairs, hn::Set(du, 0xFF)));
  const auto y = hn::BitCast(d, hn::ShiftRight<8>(pairs));
  return hn::Add(hn::Mul(x, hn::ShiftRight<8>(hn::ShiftLeft<8>(weights))),
                 hn::Mul(y, hn::ShiftRight<8>(weights)));
#endif
}

// The gray value of each 0xAARRGGBB pixel in v, in its 32-bit lane (the upper bytes zero): the
// weighted sum 30 R + 59 G + 11 B over 100, rounded as GrayValue rounds it, the exact halves
// settled from table (GrayHalfRoundsUp()); gather as for TableWords. Each pixel is two 16-bit
// lanes, G:B and A:R, so the sum takes one pairwise multiply-add and one add and lands in the
// even lane; the 16-bit work then runs on every lane, the odd ones holding zeros. With s the
// sum, the level is (s + 49) / 100 but for an exact half (s = 100 k + 50), where (s + 50) / 100
// is larger and the table decides; a vector with exact halves in it settles them all at once.
template <class D>
HWY_INLINE hn::Vec<D> GrayWords(D d, hn::Vec<D> v, const std::uint8_t* table, bool gather) {
  const hn::Repartition<std::uint16_t, D> d16;
  const hn::RebindToSigned<decltype(d16)> di16;
  const auto weighted =
      hn::BitCast(d, PairSums(di16, hn::BitCast(hn::Repartition<std::uint8_t, D>(), v),
                              hn::BitCast(di16, hn::Set(d, 0x001E3B0Bu))));
  const auto sum = hn::BitCast(
      d16, hn::And(hn::Add(weighted, hn::ShiftRight<16>(weighted)), hn::Set(d, 0xFFFF)));
  // (t * 5243) >> 19 is t / 100 for every t up to 43000.
  const auto scale = hn::Set(d16, 5243);
  const auto t = hn::Add(sum, hn::Set(d16, 49));
  auto level = hn::ShiftRight<3>(hn::MulHigh(t, scale));
  const auto above = hn::ShiftRight<3>(hn::MulHigh(hn::Add(t, hn::Set(d16, 1)), scale));
  const auto halves = hn::Lt(hn::BitCast(di16, level), hn::BitCast(di16, above));
  if (!hn::AllFalse(di16, halves))
    level = hn::Add(
        level, hn::BitCast(d16, hn::IfThenElseZero(
                                    halves, hn::BitCast(di16, HalfRoundsUp(d, v, table, gather)))));
  return hn::BitCast(d, level);
}

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#endif
