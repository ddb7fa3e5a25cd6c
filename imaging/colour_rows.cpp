// Plain stores throughout: on the machines measured, streaming the results past the caches made
// these passes slower, not faster.
//
// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_IMAGING_COLOUR_ROWS_PLAIN
#define QUILLANE_IMAGING_COLOUR_ROWS_PLAIN

#include "imaging/colour_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as 0xAARRGGBB");

std::uint32_t Word(Pixel p) {
  return std::bit_cast<std::uint32_t>(p);
}

void PlainTintRow(const Pixel* in, int stride, const Pixel* alphaOf, Pixel* out, int n,
                  const ChannelTint& tint) {
  for (int x = 0; x < n; ++x) {
    Pixel p = Tinted(in[static_cast<std::ptrdiff_t>(stride) * x], tint);
    if (alphaOf != nullptr) p.a = alphaOf[x].a;
    out[x] = p;
  }
}

void PlainStripeRow(const Pixel* in, Pixel* out, int n, const std::uint32_t* stripe, Pixel o) {
  for (int x = 0; x < n; ++x) {
    const Pixel t = in[x];
    if (stripe[x] != 0)
      out[x] = StripeOver(o, t);
    else
      out[x] = t.a == 0 ? Pixel{255, 255, 255, 0} : t;
  }
}

}  // namespace

Pixel Tinted(Pixel p, const ChannelTint& tint) {
  const std::uint32_t in = Word(p);
  std::uint32_t word = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto byte = [shift](std::uint32_t w) { return static_cast<int>(w >> shift & 0xFF); };
    const int raised = std::min(byte(in) + byte(tint.add), 255);
    word |= static_cast<std::uint32_t>(std::max(raised - byte(tint.sub), 0)) << shift;
  }
  return std::bit_cast<Pixel>((word & ~tint.clear) | tint.set);
}

Pixel StripeOver(Pixel o, Pixel t) {
  if (t.a == 255) {
    const auto blend = [&](int tc, int oc) {
      return static_cast<std::uint8_t>(((255 - o.a) * tc + o.a * oc) / 255);
    };
    return Pixel{blend(t.b, o.b), blend(t.g, o.g), blend(t.r, o.r), 255};
  }
  if (t.a == 0 || o.a == 255) return o;
  const std::uint32_t at = t.a, ao = o.a;
  const std::uint32_t d = 255 * (ao + at) - ao * at;
  const std::uint32_t wt = at * (255 - ao);
  const std::uint32_t wo = 255 * ao;
  return Pixel{static_cast<std::uint8_t>((wt * t.b + wo * o.b) / d),
               static_cast<std::uint8_t>((wt * t.g + wo * o.g) / d),
               static_cast<std::uint8_t>((wt * t.r + wo * o.r) / d),
               static_cast<std::uint8_t>(d / 255)};
}

}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/colour_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
namespace {

template <class D>
struct TintVectors {
  hn::Vec<D> add, sub, clear, set;
};

// Pixels 0, stride, .., (lanes - 1) stride of in tinted, with stride 2 reading one pixel past
// the last; with alphaOf, alpha from alphaOf[0 .. lanes - 1].
template <class D>
HWY_INLINE hn::Vec<D> Tint(D d, const Pixel* in, int stride, const Pixel* alphaOf,
                           const TintVectors<D>& t) {
  const hn::Repartition<std::uint8_t, D> d8;
  const auto* words = reinterpret_cast<const std::uint32_t*>(in);
  auto v = hn::LoadU(d, words);
  if (stride != 1) v = hn::ConcatEven(d, hn::LoadU(d, words + hn::Lanes(d)), v);
  v = hn::BitCast(d, hn::SaturatedSub(hn::SaturatedAdd(hn::BitCast(d8, v), hn::BitCast(d8, t.add)),
                                      hn::BitCast(d8, t.sub)));
  v = hn::Or(hn::AndNot(t.clear, v), t.set);
  if (alphaOf != nullptr)
    v = hn::Or(v, hn::And(hn::LoadU(d, reinterpret_cast<const std::uint32_t*>(alphaOf)),
                          hn::Set(d, 0xFF000000u)));
  return v;
}

// 16-bit lanes of two channels: (t keep + colour) div 255, as (v * 0x8081) >> 23, which is
// exact up to 255 * 255.
template <class D>
HWY_INLINE hn::Vec<D> Mix(D d, hn::Vec<D> t, hn::Vec<D> keep, hn::Vec<D> colour) {
  return hn::ShiftRight<7>(
      hn::MulHigh(hn::Add(hn::Mul(t, keep), colour), hn::Set(d, std::uint16_t{0x8081})));
}

// Two 16-bit words of a pixel's lanes as one 32-bit word, the first in the low half.
std::uint32_t Words(int low, int high) {
  return static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(high) << 16;
}

}  // namespace

// At most 8 pixels a step: the pass waits on memory, and wider vectors, whose unaligned loads
// and stores each cross a cache line, made it slower on the machines measured.
void VectorTintRow(const Pixel* in, int stride, const Pixel* alphaOf, Pixel* out, int n,
                   const ChannelTint& tint) {
  const hn::CappedTag<std::uint32_t, 8> d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const TintVectors<hn::CappedTag<std::uint32_t, 8>> t{
      hn::Set(d, tint.add), hn::Set(d, tint.sub),
      hn::Set(d, tint.clear | (alphaOf != nullptr ? 0xFF000000u : 0u)), hn::Set(d, tint.set)};
  // The pairs of vectors read with stride 2 end one pixel past the last one used.
  const int room = stride == 1 ? lanes : lanes + 1;
  auto* words = reinterpret_cast<std::uint32_t*>(out);
  const auto tintAt = [&](int x) {
    hn::StoreU(Tint(d, in + stride * x, stride, alphaOf != nullptr ? alphaOf + x : nullptr, t), d,
               words + x);
  };
  int x = 0;
  for (; x + room <= n; x += lanes) tintAt(x);
  if (x == n) return;
  // A last vector that reaches the row's end again tints some pixels twice, which is cheaper
  // than the copies below (the rows of a pane end every few hundred pixels); with stride 2 it
  // leaves the last pixel.
  if (n >= room) {
    tintAt(n - room);
    x = n - room + lanes;
    return PlainTintRow(in + stride * x, stride, alphaOf != nullptr ? alphaOf + x : nullptr,
                        out + x, n - x, tint);
  }
  // Runs shorter than a vector through copies of them.
  const int rest = n - x;
  Pixel source[2 * hn::MaxLanes(d)] = {}, alphas[hn::MaxLanes(d)] = {};
  HWY_ALIGN std::uint32_t result[hn::MaxLanes(d)];
  std::memcpy(source, in + stride * x,
              sizeof(Pixel) * static_cast<std::size_t>(stride * (rest - 1) + 1));
  if (alphaOf != nullptr)
    std::memcpy(alphas, alphaOf + x, sizeof(Pixel) * static_cast<std::size_t>(rest));
  hn::Store(Tint(d, source, stride, alphaOf != nullptr ? alphas : nullptr, t), d, result);
  std::memcpy(out + x, result, sizeof(Pixel) * static_cast<std::size_t>(rest));
}

// Each pixel word as two pairs of 16-bit lanes, blue with red and green with alpha, so that
// the channels are mixed in place and need no unpacking.
void VectorStripeRow(const Pixel* in, Pixel* out, int n, const std::uint32_t* stripe, Pixel o) {
  const hn::ScalableTag<std::uint32_t> d;
  const hn::Repartition<std::uint16_t, decltype(d)> d16;
  const int lanes = static_cast<int>(hn::Lanes(d));
  // Per channel: keep 255 - a and colour c a; alpha comes out 255.
  const int a = o.a;
  const auto keepBlueRed = hn::BitCast(d16, hn::Set(d, Words(255 - a, 255 - a)));
  const auto keepGreenAlpha = hn::BitCast(d16, hn::Set(d, Words(255 - a, 0)));
  const auto blueRed = hn::BitCast(d16, hn::Set(d, Words(a * o.b, a * o.r)));
  const auto greenAlpha = hn::BitCast(d16, hn::Set(d, Words(a * o.g, 255 * 255)));
  const auto alpha = hn::Set(d, 0xFF000000u);
  const auto low = hn::Set(d, 0x00FF00FFu);
  const auto white = hn::Set(d, 0x00FFFFFFu);
  int x = 0;
  for (; x + lanes <= n; x += lanes) {
    const auto t = hn::LoadU(d, reinterpret_cast<const std::uint32_t*>(in + x));
    const auto m = hn::MaskFromVec(hn::LoadU(d, stripe + x));
    const auto a8 = hn::And(t, alpha);
    const auto gap = hn::IfThenElse(hn::Eq(a8, hn::Zero(d)), white, t);
    const auto mixed =
        hn::Or(hn::BitCast(d, Mix(d16, hn::BitCast(d16, hn::And(t, low)), keepBlueRed, blueRed)),
               hn::ShiftLeft<8>(
                   hn::BitCast(d, Mix(d16, hn::BitCast(d16, hn::And(hn::ShiftRight<8>(t), low)),
                                      keepGreenAlpha, greenAlpha))));
    auto v = hn::IfThenElse(m, mixed, gap);
    // Stripes over pixels that are not opaque take the full quotient, one by one.
    const auto odd = hn::AndNot(hn::Eq(a8, alpha), m);
    if (!hn::AllFalse(d, odd)) {
      HWY_ALIGN Pixel pixels[hn::MaxLanes(d)];
      std::uint8_t bits[8] = {};
      hn::Store(v, d, reinterpret_cast<std::uint32_t*>(pixels));
      hn::StoreMaskBits(d, odd, bits);
      for (int i = 0; i < lanes; ++i)
        if ((bits[i / 8] >> (i % 8)) & 1) pixels[i] = StripeOver(o, in[x + i]);
      v = hn::Load(d, reinterpret_cast<const std::uint32_t*>(pixels));
    }
    hn::StoreU(v, d, reinterpret_cast<std::uint32_t*>(out + x));
  }
  PlainStripeRow(in + x, out + x, n - x, stripe + x, o);
}
#else
void VectorTintRow(const Pixel* in, int stride, const Pixel* alphaOf, Pixel* out, int n,
                   const ChannelTint& tint) {
  PlainTintRow(in, stride, alphaOf, out, n, tint);
}

void VectorStripeRow(const Pixel* in, Pixel* out, int n, const std::uint32_t* stripe, Pixel o) {
  PlainStripeRow(in, out, n, stripe, o);
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {

HWY_EXPORT(VectorTintRow);
HWY_EXPORT(VectorStripeRow);

void TintRow(const Pixel* in, int stride, const Pixel* alphaOf, Pixel* out, int n,
             const ChannelTint& tint) {
  if (UseVectors()) return HWY_DYNAMIC_DISPATCH(VectorTintRow)(in, stride, alphaOf, out, n, tint);
  PlainTintRow(in, stride, alphaOf, out, n, tint);
}

void StripeRow(const Pixel* in, Pixel* out, int n, const std::uint32_t* stripe, Pixel o) {
  if (UseVectors()) return HWY_DYNAMIC_DISPATCH(VectorStripeRow)(in, out, n, stripe, o);
  PlainStripeRow(in, out, n, stripe, o);
}

}  // namespace quillane
#endif
