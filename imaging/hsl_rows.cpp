// Whole rows through the colour model: RGB to HSL, a change of H, S and L, and back, in one
// walk over each stretch of a row with nothing between source and result but small arrays.
//
// RGB to HSL in whole numbers: with mx, mn the largest and smallest channel, d = mx - mn and
// sum = mx + mn,
//   L = Round(100 sum / 510), never an exact half, so floor((20 sum + 51) / 102);
//   S = Round(100 d / den) with den = sum below 255 and 510 - sum from it;
//   H = the sector's base (0, 120, 240) plus or minus Round(60 a / d), a the distance of the
//       other two channels, a negative hue taken a turn round.
// Away from an exact half of those quotients the floating-point formulas land on the same
// whole number (their error is below 1e-12, the distance to a half at least 1 / 510). At an
// exact half their rounding errors decide, so such colours (one in twenty-five of a
// photograph) go through the floating-point formulas themselves. The vector bodies take the
// quotients in single precision: every numerator is below 2^16 and every divisor at most 510,
// so the quotient's floor is exact.
//
// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_IMAGING_HSL_ROWS_PLAIN
#define QUILLANE_IMAGING_HSL_ROWS_PLAIN

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "imaging/hsl_halves.h"
#include "imaging/numeric.h"
#include "imaging/tone.h"
#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

// How a pass finds the lightness it converts back with, from the L of each colour.
enum class LightnessFrom {
  Own,       // L itself
  Shifted,   // L + shift[x], limited to 0..100
  Levelled,  // byLevel[level[x] * 101 + L]
};

struct LightnessSource {
  const std::int16_t* shift = nullptr;
  const std::uint8_t* level = nullptr;
  const std::uint8_t* byLevel = nullptr;
};

template <LightnessFrom kFrom>
inline int LightnessAt(const LightnessSource& source, int x, int l) {
  if constexpr (kFrom == LightnessFrom::Shifted) return std::clamp(l + source.shift[x], 0, 100);
  if constexpr (kFrom == LightnessFrom::Levelled) return source.byLevel[source.level[x] * 101 + l];
  return l;
}

// The pixel of a colour's changed hue and saturation (0x00RRGGBB, from hueSaturation) at the
// changed lightness row.
inline Pixel ColourPixel(std::uint32_t c, const std::uint8_t* light) {
  return Pixel{light[c & 0xFF], light[(c >> 8) & 0xFF], light[c >> 16], 255};
}

template <LightnessFrom kFrom>
void PlainRow(const std::uint32_t* hueSaturation, const std::uint8_t* lightRows, const Pixel* in,
              Pixel* out, int x0, int x1, const LightnessSource& source) {
  for (int x = x0; x < x1; ++x) {
    const Pixel p = in[x];
    const Hsl c = RgbToHsl(p.r, p.g, p.b);
    const int l = LightnessAt<kFrom>(source, x, c.l);
    out[x] = ColourPixel(hueSaturation[c.h * 101 + c.s], lightRows + l * 256);
  }
}

void PlainHslRow(const Pixel* in, Hsl* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = RgbToHsl(in[i].r, in[i].g, in[i].b);
}

void PlainChangeRow(LightnessFrom from, const std::uint32_t* hueSaturation,
                    const std::uint8_t* lightRows, const Pixel* in, Pixel* out, int width,
                    const LightnessSource& source) {
  switch (from) {
    case LightnessFrom::Own:
      return PlainRow<LightnessFrom::Own>(hueSaturation, lightRows, in, out, 0, width, source);
    case LightnessFrom::Shifted:
      return PlainRow<LightnessFrom::Shifted>(hueSaturation, lightRows, in, out, 0, width, source);
    case LightnessFrom::Levelled:
      return PlainRow<LightnessFrom::Levelled>(hueSaturation, lightRows, in, out, 0, width, source);
  }
}

// For each 8-bit mask, the positions of its set bits.
constexpr auto kSetBits = [] {
  std::array<std::array<std::uint8_t, 8>, 256> t{};
  for (int m = 0; m < 256; ++m)
    for (int bit = 0, n = 0; bit < 8; ++bit)
      if ((m >> bit) & 1)
        t[static_cast<std::size_t>(m)][static_cast<std::size_t>(n++)] =
            static_cast<std::uint8_t>(bit);
  return t;
}();

// Where the lightness factor (L - 50) / 50, held in double, lies below its true value: there a
// half of the blend rounds down, elsewhere up, except where the factor is exact (L = 25, 75)
// and a half goes to the even neighbour. Words of 16 bits: L in word L / 16 at bit L % 16.
const std::array<std::uint16_t, 8>& LightnessBelow() {
  static const auto words = [] {
    std::array<std::uint16_t, 8> w{};
    for (int l = 0; l <= 100; ++l)
      // The product is exact in extended precision.
      if (static_cast<Extended>((l - 50) / 50.0) * 50 < l - 50)
        w[static_cast<std::size_t>(l / 16)] |= static_cast<std::uint16_t>(1u << (l % 16));
    return w;
  }();
  return words;
}

}  // namespace
}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/hsl_rows.cpp"
#include <hwy/cache_control.h>
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
namespace {

// floor(num / den) of 16-bit lanes, den > 0: the even and the odd lanes each widened in place
// to 32 bits and divided in single precision (every numerator below 2^16 and divisor at most
// 510 gives the exact floor). Adding 2^23 to the whole quotient leaves it in the low bits.
template <class D>
HWY_INLINE hn::Vec<D> Quotient16(D d, hn::Vec<D> num, hn::Vec<D> den) {
  const hn::Repartition<std::uint32_t, D> d32;
  const hn::RebindToSigned<decltype(d32)> di32;
  const hn::Rebind<float, decltype(d32)> df;
  const auto low = hn::Set(d32, 0xFFFF);
  const auto quotient = [&](hn::Vec<decltype(d32)> n, hn::Vec<decltype(d32)> m) {
    const auto q = hn::Floor(
        hn::Div(hn::ConvertTo(df, hn::BitCast(di32, n)), hn::ConvertTo(df, hn::BitCast(di32, m))));
    return hn::BitCast(d32, hn::Add(q, hn::Set(df, 8388608.0f)));
  };
  const auto n32 = hn::BitCast(d32, num), m32 = hn::BitCast(d32, den);
  const auto even = quotient(hn::And(n32, low), hn::And(m32, low));
  const auto odd = quotient(hn::ShiftRight<16>(n32), hn::ShiftRight<16>(m32));
  return hn::OddEven(hn::BitCast(d, hn::ShiftLeft<16>(odd)), hn::BitCast(d, even));
}

// floor((20 sum + 51) / 102) is (20 sum + 51) * 20561 >> 21 for every sum up to 510.
constexpr bool LightnessByMultiplying() {
  for (int sum = 0; sum <= 510; ++sum)
    if ((20 * sum + 51) / 102 != ((20 * sum + 51) * 20561) >> 21) return false;
  return true;
}
static_assert(LightnessByMultiplying());

// H, S and L of the pixels of two vectors of 32-bit words, in 16-bit lanes and in order, where
// every value but the quotients' fits; H and S hold for the pixels not marked in halves.
template <class D>
struct HslLanes {
  hn::Vec<D> h, s, l;
  hn::Mask<D> halves;
};

template <class D>
HWY_INLINE HslLanes<D> HslOf(D d, const Pixel* in) {
  const hn::RebindToSigned<D> di;
  const hn::Repartition<std::uint32_t, D> d32;
  const auto* words = reinterpret_cast<const std::uint32_t*>(in);
  const auto first = hn::BitCast(d, hn::LoadU(d32, words));
  const auto second = hn::BitCast(d, hn::LoadU(d32, words + hn::Lanes(d32)));
  const auto greenBlue = hn::ConcatEven(d, second, first);
  const auto byte = hn::Set(d, 0xFF);
  const auto b = hn::And(greenBlue, byte);
  const auto g = hn::ShiftRight<8>(greenBlue);
  const auto r = hn::And(hn::ConcatOdd(d, second, first), byte);
  const auto mx = hn::Max(r, hn::Max(g, b));
  const auto mn = hn::Min(r, hn::Min(g, b));
  const auto one = hn::Set(d, 1);
  const auto span0 = hn::Sub(mx, mn);
  const auto sum = hn::Add(mx, mn);
  const auto l = hn::ShiftRight<5>(
      hn::MulHigh(hn::Add(hn::Mul(sum, hn::Set(d, 20)), hn::Set(d, 51)), hn::Set(d, 20561)));

  // Saturation: floor((200 d + den) / (2 den)) rounds half up; a gray (d = 0) gets 0, with den
  // kept from 0 so that black and white divide by something. S <= 100 as d <= den, so
  // S * 2 den stays below 2^16 like 200 d + den.
  const auto den = hn::Max(hn::Min(sum, hn::Sub(hn::Set(d, 510), sum)), one);
  const auto twiceDen = hn::Add(den, den);
  const auto numS = hn::Add(hn::Mul(span0, hn::Set(d, 200)), den);
  const auto s = Quotient16(d, numS, twiceDen);
  const auto halfS = hn::Eq(hn::Mul(s, twiceDen), numS);

  // Hue: the largest channel picks the sector, red before green before blue.
  const auto redMax = hn::Eq(r, mx);
  const auto greenMax = hn::AndNot(redMax, hn::Eq(g, mx));
  const auto signedDistance =
      hn::BitCast(di, hn::IfThenElse(redMax, hn::Sub(g, b),
                                     hn::IfThenElse(greenMax, hn::Sub(b, r), hn::Sub(r, g))));
  const auto base =
      hn::IfThenZeroElse(redMax, hn::IfThenElse(greenMax, hn::Set(d, 120), hn::Set(d, 240)));
  const auto span = hn::Max(span0, one);
  const auto twiceSpan = hn::Add(span, span);
  const auto numH =
      hn::Add(hn::Mul(hn::BitCast(d, hn::Abs(signedDistance)), hn::Set(d, 120)), span);
  const auto steps = hn::BitCast(di, Quotient16(d, numH, twiceSpan));
  const auto halfH = hn::Eq(hn::Mul(hn::BitCast(d, steps), twiceSpan), numH);
  const auto h =
      hn::Add(hn::BitCast(di, base), hn::IfNegativeThenElse(signedDistance, hn::Neg(steps), steps));
  const auto turned = hn::Add(h, hn::IfNegativeThenElse(h, hn::Set(di, 360), hn::Zero(di)));
  return {hn::BitCast(d, turned), s, l, hn::Or(halfS, halfH)};
}

// Appends i plus the position of each lane marked in m to list, without a branch per lane
// (about one pixel in twenty-five is marked, too few and too scattered to predict); the list
// has room for 8 entries past its end.
template <class D>
HWY_INLINE void ListMarked(D d, hn::Mask<D> m, int i, std::int16_t* list, int& count) {
  const hn::FixedTag<std::int16_t, 8> d16;
  const hn::FixedTag<std::uint8_t, 8> d8;
  std::uint8_t bits[(hn::MaxLanes(d) + 7) / 8] = {};
  hn::StoreMaskBits(d, m, bits);
  for (std::size_t k = 0; k < (hn::Lanes(d) + 7) / 8; ++k) {
    const auto at = hn::Set(d16, static_cast<std::int16_t>(i + 8 * static_cast<int>(k)));
    hn::StoreU(hn::Add(hn::PromoteTo(d16, hn::LoadU(d8, kSetBits[bits[k]].data())), at), d16,
               list + count);
    count += std::popcount(bits[k]);
  }
}

// Round(v * factor) of fractions 0 <= v <= 1, with factor 100 or 360, exactly as in extended
// precision (where the product is exact): v is split into halves of 26 bits whose products
// with factor are exact, so the sign of v * factor - (k + 1/2) comes out right. The split
// needs each product rounded on its own, so this file is compiled without fused multiply-adds.
template <class D>
HWY_INLINE hn::Vec<D> RoundProduct(D d, hn::Vec<D> v, double factor) {
  const auto f = hn::Set(d, factor);
  const auto split = hn::Mul(v, hn::Set(d, 134217729.0));  // 2^27 + 1
  const auto high = hn::Sub(split, hn::Sub(split, v));
  const auto low = hn::Sub(v, high);
  const auto k = hn::Floor(hn::Mul(v, f));
  const auto beyondHalf =
      hn::Add(hn::Sub(hn::Mul(high, f), hn::Add(k, hn::Set(d, 0.5))), hn::Mul(low, f));
  const auto one = hn::Set(d, 1.0);
  const auto odd =
      hn::Eq(hn::Sub(k, hn::Mul(hn::Floor(hn::Mul(k, hn::Set(d, 0.5))), hn::Set(d, 2.0))), one);
  const auto zero = hn::Zero(d);
  const auto up = hn::Or(hn::Gt(beyondHalf, zero), hn::And(hn::Eq(beyondHalf, zero), odd));
  return hn::Add(k, hn::IfThenElseZero(up, one));
}

// H * 101 + S of colours that are not gray, straight from the floating-point formulas: the
// colours at an exact half. r, g and b are the channels as the fractions v / 255.
template <class D>
HWY_INLINE hn::Vec<hn::Rebind<std::int32_t, D>> FloatingHueSaturation(D d, hn::Vec<D> r,
                                                                      hn::Vec<D> g, hn::Vec<D> b) {
  const hn::Rebind<std::int32_t, D> di;
  const auto mx = hn::Max(r, hn::Max(g, b));
  const auto mn = hn::Min(r, hn::Min(g, b));
  const auto span = hn::Sub(mx, mn);
  const auto sum = hn::Add(mx, mn);
  const auto two = hn::Set(d, 2.0);
  const auto lowLight = hn::Lt(hn::Div(sum, two), hn::Set(d, 0.5));
  const auto s = hn::Div(span, hn::IfThenElse(lowLight, sum, hn::Sub(hn::Sub(two, mx), mn)));
  const auto redMax = hn::Eq(r, mx);
  const auto greenMax = hn::AndNot(redMax, hn::Eq(g, mx));
  const auto num =
      hn::IfThenElse(redMax, hn::Sub(g, b), hn::IfThenElse(greenMax, hn::Sub(b, r), hn::Sub(r, g)));
  const auto sector = hn::IfThenZeroElse(redMax, hn::IfThenElse(greenMax, two, hn::Set(d, 4.0)));
  auto h = hn::Div(hn::Add(sector, hn::Div(num, span)), hn::Set(d, 6.0));
  h = hn::Add(h, hn::IfThenElseZero(hn::Lt(h, hn::Zero(d)), hn::Set(d, 1.0)));
  auto hue = hn::DemoteTo(di, RoundProduct(d, h, 360));
  hue = hn::IfThenZeroElse(hn::Eq(hue, hn::Set(di, 360)), hue);
  return hn::Add(hn::Mul(hue, hn::Set(di, 101)), hn::DemoteTo(di, RoundProduct(d, s, 100)));
}

// Puts the floating-point H * 101 + S of the listed pixels into colour, a vector at a time;
// the list has room for a last vector past count.
HWY_INLINE void PutHalves(const Pixel* in, std::int16_t* halves, int count, std::uint16_t* colour) {
  if (count == 0) return;
  const hn::ScalableTag<double> d;
  const hn::Rebind<std::int32_t, decltype(d)> di;
  const int lanes = static_cast<int>(hn::Lanes(d));
  for (int k = count; k % lanes != 0; ++k) halves[k] = halves[count - 1];
  const auto& f = hsl_halves::kFractions;
  for (int k = 0; k < count; k += lanes) {
    HWY_ALIGN double r[hn::MaxLanes(d)], g[hn::MaxLanes(d)], b[hn::MaxLanes(d)];
    HWY_ALIGN std::int32_t found[hn::MaxLanes(d)];
    for (int j = 0; j < lanes; ++j) {
      const Pixel p = in[halves[k + j]];
      r[j] = f[p.r];
      g[j] = f[p.g];
      b[j] = f[p.b];
    }
    hn::Store(FloatingHueSaturation(d, hn::Load(d, r), hn::Load(d, g), hn::Load(d, b)), di, found);
    for (int j = 0; j < lanes; ++j) colour[halves[k + j]] = static_cast<std::uint16_t>(found[j]);
  }
}

// All ones in the 16-bit lanes whose value v (0..127) has its bit set in words, a 16-byte table
// in every block.
template <class D>
HWY_INLINE hn::Mask<D> BitSet(D d, hn::Vec<hn::Repartition<std::uint8_t, D>> words, hn::Vec<D> v) {
  const hn::Repartition<std::uint8_t, D> d8;
  alignas(16) static constexpr std::uint8_t kLowBits[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                            0, 0, 0, 0, 0,  0,  0,  0};
  alignas(16) static constexpr std::uint8_t kHighBits[16] = {0, 0, 0, 0, 0,  0,  0,  0,
                                                             1, 2, 4, 8, 16, 32, 64, 128};
  const auto both = hn::BitCast(d8, hn::Mul(hn::And(v, hn::Set(d, 15)), hn::Set(d, 0x0101)));
  const auto bit =
      hn::Or(hn::And(hn::BitCast(d, hn::TableLookupBytes(hn::LoadDup128(d8, kLowBits), both)),
                     hn::Set(d, 0x00FF)),
             hn::And(hn::BitCast(d, hn::TableLookupBytes(hn::LoadDup128(d8, kHighBits), both)),
                     hn::Set(d, 0xFF00)));
  const auto wordIndex = hn::BitCast(
      d8, hn::Add(hn::Mul(hn::ShiftRight<4>(v), hn::Set(d, 0x0202)), hn::Set(d, 0x0100)));
  return hn::Eq(hn::And(hn::BitCast(d, hn::TableLookupBytes(words, wordIndex)), bit), bit);
}

// The lightness blend of 16-bit lanes x: Round(x + (255 - x) t) above L = 50 and Round(x + x t)
// below, t = (L - 50) / 50, is (x m + c) / 50 in whole numbers with m = 100 - L and
// c = 255 (L - 50) above, m = L and c = 0 below. It is rounded by adding 25 before dividing,
// or 24 where a half rounds down; at L = 25 and 75 the value is y / 2 with y = x + c / 25, and
// 24 plus bit 1 of y takes a half to even.
template <class D>
struct LightTerms {
  hn::Vec<D> m, c, exactOffset, exactBit;
};

template <class D>
HWY_INLINE LightTerms<D> LightTermsOf(D d, hn::Vec<hn::Repartition<std::uint8_t, D>> below,
                                      hn::Vec<D> l) {
  const hn::RebindToSigned<D> di;
  const auto li = hn::BitCast(di, l);
  const auto bright = hn::RebindMask(d, hn::Gt(li, hn::Set(di, 50)));
  const auto exact =
      hn::RebindMask(d, hn::Or(hn::Eq(li, hn::Set(di, 25)), hn::Eq(li, hn::Set(di, 75))));
  const auto down = hn::Or(BitSet(d, below, l), exact);
  return {hn::IfThenElse(bright, hn::Sub(hn::Set(d, 100), l), l),
          hn::Add(hn::IfThenElseZero(bright, hn::Mul(hn::Sub(l, hn::Set(d, 50)), hn::Set(d, 255))),
                  hn::IfThenElse(down, hn::Set(d, 24), hn::Set(d, 25))),
          hn::IfThenElseZero(hn::And(exact, bright), hn::Set(d, 255)),
          hn::IfThenElseZero(exact, hn::Set(d, 1))};
}

template <class D>
HWY_INLINE hn::Vec<D> LightBlend(D d, hn::Vec<D> x, const LightTerms<D>& t) {
  const auto evenHalf = hn::And(hn::ShiftRight<1>(hn::Add(x, t.exactOffset)), t.exactBit);
  const auto n = hn::Add(hn::Add(hn::Mul(x, t.m), t.c), evenHalf);
  // floor(n / 50) for n up to 12775.
  return hn::ShiftRight<5>(hn::MulHigh(n, hn::Set(d, 41944)));
}

// Two vectors of pixels 0xFFRRGGBB from their blended hue and saturation (0x00RRGGBB, in first
// and second) and lightness (16-bit lanes, as many as both hold), all in order.
template <class D>
HWY_INLINE void Lighten(D d, hn::Vec<hn::Repartition<std::uint8_t, D>> below,
                        hn::Vec<hn::Repartition<std::uint32_t, D>> first,
                        hn::Vec<hn::Repartition<std::uint32_t, D>> second, hn::Vec<D> l,
                        std::uint32_t* out) {
  const hn::Repartition<std::uint32_t, D> d32;
  const hn::Half<D> dh;
  const auto greenBlue = hn::ConcatEven(d, hn::BitCast(d, second), hn::BitCast(d, first));
  const auto red = hn::ConcatOdd(d, hn::BitCast(d, second), hn::BitCast(d, first));
  const LightTerms<D> t = LightTermsOf(d, below, l);
  const auto blueGreen = hn::Or(LightBlend(d, hn::And(greenBlue, hn::Set(d, 0xFF)), t),
                                hn::ShiftLeft<8>(LightBlend(d, hn::ShiftRight<8>(greenBlue), t)));
  const auto redAlpha = hn::Or(LightBlend(d, red, t), hn::Set(d, 0xFF00));
  hn::Store(hn::Or(hn::PromoteTo(d32, hn::LowerHalf(dh, blueGreen)),
                   hn::ShiftLeft<16>(hn::PromoteTo(d32, hn::LowerHalf(dh, redAlpha)))),
            d32, out);
  hn::Store(hn::Or(hn::PromoteTo(d32, hn::UpperHalf(dh, blueGreen)),
                   hn::ShiftLeft<16>(hn::PromoteTo(d32, hn::UpperHalf(dh, redAlpha)))),
            d32, out + hn::Lanes(d32));
}

// Pixels per chunk: the chunk's buffers take about 17 KB, which stays in the first-level cache,
// and each chunk's fixed costs (its tail, the halves' last group) are spread over enough pixels.
constexpr int kChunk = 1024;
// Room past a chunk's end for a last group of two vectors of 32-bit lanes.
constexpr int kPast = 2 * HWY_MAX_BYTES / 4;

// The buffers of a chunk.
struct ChunkRows {
  HWY_ALIGN std::uint16_t colour[kChunk + kPast];  // H * 101 + S
  HWY_ALIGN std::uint16_t lightness[kChunk + kPast];
  HWY_ALIGN std::uint32_t coloured[kChunk + kPast];
  HWY_ALIGN std::uint32_t pixels[kChunk + kPast];
  HWY_ALIGN std::int16_t halves[kChunk + kPast];
};

// H * 101 + S and the lightness from its source of the pixels of a vector of 16-bit lanes from
// i of the chunk at x0. gather: whether the levels' table is read with the processor's gather
// instruction.
template <LightnessFrom kFrom, class D>
HWY_INLINE void Colours(D d, const Pixel* in, int x0, int i, const LightnessSource& source,
                        ChunkRows& rows, int& halfCount, bool gather) {
  const hn::RebindToSigned<D> di;
  const HslLanes<D> c = HslOf(d, in + x0 + i);
  auto l = c.l;
  if constexpr (kFrom == LightnessFrom::Shifted)
    l = hn::BitCast(
        d, hn::Min(hn::Max(hn::Add(hn::BitCast(di, l), hn::LoadU(di, source.shift + x0 + i)),
                           hn::Zero(di)),
                   hn::Set(di, 100)));
  if constexpr (kFrom == LightnessFrom::Levelled) {
    // Four bytes from each entry (the table is padded for it), the first of them kept.
    const hn::Half<D> dh;
    const hn::Repartition<std::uint32_t, D> d32;
    const hn::RebindToSigned<decltype(d32)> di32;
    const auto level =
        hn::PromoteTo(d, hn::LoadU(hn::Rebind<std::uint8_t, D>(), source.level + x0 + i));
    const auto at = hn::Add(hn::Mul(level, hn::Set(d, 101)), l);
    const auto entries = [&](hn::Vec<decltype(dh)> half) {
      const auto words = TableWords(d32, source.byLevel, hn::PromoteTo(d32, half), gather);
      return hn::DemoteTo(dh, hn::BitCast(di32, hn::And(words, hn::Set(d32, 0xFF))));
    };
    l = hn::Combine(d, entries(hn::UpperHalf(dh, at)), entries(hn::LowerHalf(dh, at)));
  }
  hn::Store(hn::Add(hn::Mul(c.h, hn::Set(d, 101)), c.s), d, rows.colour + i);
  hn::Store(l, d, rows.lightness + i);
  ListMarked(d, c.halves, i, rows.halves, halfCount);
}

// After the vectors up to pixel i: the pixels left and the halves; then, unless the blend
// gathers them itself, the changed hue and saturation from the table. Past the end the last
// group finds zeros.
template <LightnessFrom kFrom>
HWY_INLINE void SettleChunk(const std::uint32_t* hueSaturation, const Pixel* in, int x0, int i,
                            int n, int halfCount, const LightnessSource& source, ChunkRows& rows,
                            bool lookUp) {
  PutHalves(in + x0, rows.halves, halfCount, rows.colour);
  for (; i < n; ++i) {
    const Pixel p = in[x0 + i];
    const Hsl c = RgbToHsl(p.r, p.g, p.b);
    rows.colour[i] = static_cast<std::uint16_t>(c.h * 101 + c.s);
    rows.lightness[i] = static_cast<std::uint16_t>(LightnessAt<kFrom>(source, x0 + i, c.l));
  }
  if (lookUp)
    for (i = 0; i < n; ++i) rows.coloured[i] = hueSaturation[rows.colour[i]];
  for (i = n; i < n + kPast; ++i) {
    rows.colour[i] = 0;
    rows.coloured[i] = 0;
    rows.lightness[i] = 0;
  }
}

// The result goes past the caches: streaming stores spare reading each line of it before
// writing it.
HWY_INLINE void StreamOut(const std::uint32_t* pixels, int n, Pixel* out) {
  const hn::ScalableTag<std::uint32_t> d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  auto* dst = reinterpret_cast<std::uint8_t*>(out);
  int i = 0;
  for (; i < n && reinterpret_cast<std::uintptr_t>(dst + 4 * i) % (4 * lanes) != 0; ++i)
    std::memcpy(dst + 4 * i, pixels + i, 4);
  for (; i + lanes <= n; i += lanes)
    hn::Stream(hn::LoadU(d, pixels + i), d, reinterpret_cast<std::uint32_t*>(dst + 4 * i));
  for (; i < n; ++i) std::memcpy(dst + 4 * i, pixels + i, 4);
}

// A chunk of a row at a time: H, S and L of every pixel (the halves put right) and the
// lightness from its source; then the changed hue and saturation from the table, and the
// lightness blend two vectors of pixels per step. Where gathers run at full speed the blend
// gathers the changed hue and saturation itself, which is quicker than looking them up one by
// one; AVX2's gathers are not.
template <LightnessFrom kFrom>
void ChangeRowOf(int lightnessShift, const std::uint32_t* hueSaturation, const Pixel* in,
                 Pixel* out, int width, const LightnessSource& source) {
  const hn::ScalableTag<std::int32_t> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Repartition<std::uint16_t, decltype(d)> d16;
  const hn::Rebind<std::uint16_t, decltype(d)> dHalf16;
  const hn::Repartition<std::uint8_t, decltype(d)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const bool gather = HWY_TARGET != HWY_AVX3 || UseAvx512Gathers();
  const bool gatherColours = HWY_TARGET == HWY_AVX3 && gather;
  alignas(16) std::uint16_t belowWords[8];
  std::memcpy(belowWords, LightnessBelow().data(), sizeof belowWords);
  const auto below = hn::LoadDup128(d8, reinterpret_cast<const std::uint8_t*>(belowWords));
  const auto moveL =
      hn::Set(hn::RebindToSigned<decltype(d16)>(), static_cast<std::int16_t>(lightnessShift));
  ChunkRows rows;
  for (int x0 = 0; x0 < width; x0 += kChunk) {
    const int n = std::min(kChunk, width - x0);
    // A local count: kept in rows, it would be reloaded after every vector store there.
    int halfCount = 0;
    int i = 0;
    for (; i + 2 * lanes <= n; i += 2 * lanes)
      Colours<kFrom>(d16, in, x0, i, source, rows, halfCount, gather);
    SettleChunk<kFrom>(hueSaturation, in, x0, i, n, halfCount, source, rows, !gatherColours);
    for (i = 0; i < n; i += 2 * lanes) {
      const hn::RebindToSigned<decltype(d16)> di16;
      const auto l = hn::BitCast(
          d16, hn::Min(hn::Max(hn::Add(hn::BitCast(di16, hn::Load(d16, rows.lightness + i)), moveL),
                               hn::Zero(di16)),
                       hn::Set(di16, 100)));
      const auto coloured = [&](int at) {
        if (!gatherColours) return hn::Load(du, rows.coloured + at);
        const auto* table = reinterpret_cast<const std::int32_t*>(hueSaturation);
        return hn::BitCast(
            du, hn::GatherIndex(d, table, hn::PromoteTo(d, hn::Load(dHalf16, rows.colour + at))));
      };
      Lighten(d16, below, coloured(i), coloured(i + lanes), l, rows.pixels + i);
    }
    StreamOut(rows.pixels, n, out + x0);
  }
  hwy::FlushStream();
}

}  // namespace

void HslRowVector(const Pixel* in, Hsl* out, int n) {
  const hn::ScalableTag<std::uint16_t> d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  int x = 0;
  for (; x + lanes <= n; x += lanes) {
    const HslLanes<hn::ScalableTag<std::uint16_t>> c = HslOf(d, in + x);
    HWY_ALIGN std::uint16_t hs[hn::MaxLanes(d)], ss[hn::MaxLanes(d)], ls[hn::MaxLanes(d)];
    hn::Store(c.h, d, hs);
    hn::Store(c.s, d, ss);
    hn::Store(c.l, d, ls);
    for (int i = 0; i < lanes; ++i) out[x + i] = Hsl{hs[i], ss[i], ls[i]};
    std::int16_t halves[hn::MaxLanes(d) + 8];
    int count = 0;
    ListMarked(d, c.halves, 0, halves, count);
    for (int k = 0; k < count; ++k) {
      const Pixel p = in[x + halves[k]];
      out[x + halves[k]] = RgbToHsl(p.r, p.g, p.b);
    }
  }
  PlainHslRow(in + x, out + x, n - x);
}

void HslChangeRowVector(LightnessFrom from, int lightnessShift, const std::uint32_t* hueSaturation,
                        const std::uint8_t*, const Pixel* in, Pixel* out, int width,
                        const LightnessSource& source) {
  switch (from) {
    case LightnessFrom::Own:
      return ChangeRowOf<LightnessFrom::Own>(lightnessShift, hueSaturation, in, out, width, source);
    case LightnessFrom::Shifted:
      return ChangeRowOf<LightnessFrom::Shifted>(lightnessShift, hueSaturation, in, out, width,
                                                 source);
    case LightnessFrom::Levelled:
      return ChangeRowOf<LightnessFrom::Levelled>(lightnessShift, hueSaturation, in, out, width,
                                                  source);
  }
}
#else
void HslRowVector(const Pixel* in, Hsl* out, int n) {
  PlainHslRow(in, out, n);
}

void HslChangeRowVector(LightnessFrom from, int, const std::uint32_t* hueSaturation,
                        const std::uint8_t* lightRows, const Pixel* in, Pixel* out, int width,
                        const LightnessSource& source) {
  PlainChangeRow(from, hueSaturation, lightRows, in, out, width, source);
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {
namespace {

HWY_EXPORT(HslRowVector);
HWY_EXPORT(HslChangeRowVector);

void ChangeRow(LightnessFrom from, const HslChange& change, const std::uint32_t* hueSaturation,
               const std::uint8_t* lightRows, const Pixel* in, Pixel* out, int width,
               const LightnessSource& source) {
  if (UseVectors())
    return HWY_DYNAMIC_DISPATCH(HslChangeRowVector)(from, change.lightnessShift, hueSaturation,
                                                    lightRows, in, out, width, source);
  PlainChangeRow(from, hueSaturation, lightRows, in, out, width, source);
}

}  // namespace

void RgbToHslRow(const Pixel* in, Hsl* out, int n) {
  if (UseVectors()) return HWY_DYNAMIC_DISPATCH(HslRowVector)(in, out, n);
  PlainHslRow(in, out, n);
}

HslRowChanger::HslRowChanger(const HslChange& wanted)
    : hueSaturation_(360 * 101), lightRows_(101 * 256) {
  // Shifts beyond 100 either way leave every value at a limit, as 100 does.
  change_.hueTurn = (wanted.hueTurn % 360 + 360) % 360;
  change_.saturationShift = std::clamp(wanted.saturationShift, -100, 100);
  change_.lightnessShift = std::clamp(wanted.lightnessShift, -100, 100);
  const HslChange& change = change_;
  const HslTables& t = HslToRgbTables();
  const auto limited = [](int v) { return std::clamp(v, 0, 100); };
  for (int h = 0; h < 360; ++h) {
    const std::uint8_t* hue = t.hue[((h + change.hueTurn) % 360 + 360) % 360];
    for (int s = 0; s < 101; ++s) {
      const std::uint8_t* sat = t.saturation[limited(s + change.saturationShift)];
      hueSaturation_[static_cast<std::size_t>(h * 101 + s)] =
          static_cast<std::uint32_t>(sat[hue[0]]) << 16 |
          static_cast<std::uint32_t>(sat[hue[1]]) << 8 | sat[hue[2]];
    }
  }
  for (int l = 0; l <= 100; ++l)
    std::memcpy(&lightRows_[static_cast<std::size_t>(l) * 256],
                t.lightness[limited(l + change.lightnessShift)], 256);
}

void HslRowChanger::Row(const Pixel* in, Pixel* out, int width,
                        const std::int16_t* lightnessShift) const {
  LightnessSource source;
  source.shift = lightnessShift;
  if (lightnessShift == nullptr)
    ChangeRow(LightnessFrom::Own, change_, hueSaturation_.data(), lightRows_.data(), in, out, width,
              source);
  else
    ChangeRow(LightnessFrom::Shifted, change_, hueSaturation_.data(), lightRows_.data(), in, out,
              width, source);
}

void HslRowChanger::RowWithLevels(const Pixel* in, Pixel* out, int width,
                                  const std::uint8_t* levels,
                                  const LightnessByLevel& lightness) const {
  LightnessSource source;
  source.level = levels;
  source.byLevel = lightness.at.data();
  ChangeRow(LightnessFrom::Levelled, change_, hueSaturation_.data(), lightRows_.data(), in, out,
            width, source);
}

}  // namespace quillane
#endif
