// Pen and ink: the outlines of the dark areas of the photograph.
//
// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_EFFECTS_PEN_AND_INK_PLAIN
#define QUILLANE_EFFECTS_PEN_AND_INK_PLAIN

#include "effects/mono/pen_and_ink.h"

#include <algorithm>
#include <vector>

#include "effects/mono/pen_sketch.h"
#include "effects/registry.h"
#include "imaging/ink_rows.h"
#include "imaging/numeric.h"
#include "imaging/parallel.h"
#include "imaging/row_pass.h"
#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

// The ink gray is Round(sum / 1000) for the integer sum 299 R + 587 G + 110 B, so it is above
// the threshold t exactly when the sum is above 1000 t + 500; the extended-precision sum is
// within 1e-15 of sum / 1000 and rounds the same way everywhere but at an exact half, where
// its own rounding errors decide: there the gray is formed as InkGrayValue forms it.
int HalfAbove(int threshold) {
  return 1000 * threshold + 500;
}

int InkSum(const Pixel& p) {
  return 299 * p.r + 587 * p.g + 110 * p.b;
}

std::uint8_t CellOfHalf(const Pixel& p, int threshold) {
  return InkGrayValue(p.r, p.g, p.b) > threshold ? 0xFF : 0;
}

[[gnu::always_inline]] inline void InkCellLoop(const Pixel* __restrict in, int n, int threshold,
                                               std::uint8_t* __restrict cells) {
  const int half = HalfAbove(threshold);
  bool anyHalf = false;
  for (int x = 0; x < n; ++x) {
    const int sum = InkSum(in[x]);
    cells[x] = sum > half ? 0xFF : 0;
    anyHalf |= sum == half;
  }
  if (anyHalf)
    for (int x = 0; x < n; ++x)
      if (InkSum(in[x]) == half) cells[x] = CellOfHalf(in[x], threshold);
}

void PlainInkCells(const Pixel* in, int n, int threshold, std::uint8_t* cells) {
  InkCellLoop(in, n, threshold, cells);
}

// An interior pixel is cleared to paper when no paper lies among its eight neighbours.
[[gnu::always_inline]] inline void OutlineLoop(const std::uint8_t* __restrict above,
                                               const std::uint8_t* __restrict self,
                                               const std::uint8_t* __restrict below, int w,
                                               std::uint8_t* __restrict out) {
  out[0] = self[0];
  for (int x = 1; x < w - 1; ++x) {
    const auto paperNear =
        static_cast<std::uint8_t>(above[x - 1] | above[x] | above[x + 1] | self[x - 1] |
                                  self[x + 1] | below[x - 1] | below[x] | below[x + 1]);
    out[x] = static_cast<std::uint8_t>(self[x] | ~paperNear);
  }
  out[w - 1] = self[w - 1];
}

void PlainOutline(const std::uint8_t* above, const std::uint8_t* self, const std::uint8_t* below,
                  int w, std::uint8_t* out) {
  OutlineLoop(above, self, below, w, out);
}

using InkCellRow = void (*)(const Pixel*, int, int, std::uint8_t*);
using OutlineRow = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int,
                            std::uint8_t*);

// The vector rows where the processor runs them, else the plain ones; defined below the vector
// bodies they choose from.
InkCellRow ChooseInkCells();
OutlineRow ChooseOutline();

}  // namespace

std::uint8_t InkGrayValue(int r, int g, int b) {
  return static_cast<std::uint8_t>(ClampByte(Round(0.299_ext * r + 0.587_ext * g + 0.11_ext * b)));
}

void InkThresholdCells(const Pixel* in, int count, int threshold, std::uint8_t* cells) {
  // No gray value is below 0 or above 254.
  ChooseInkCells()(in, count, std::clamp(threshold, -1, 255), cells);
}

Bitmap32 PenAndInk(const Bitmap32& source, int threshold, bool colorInk) {
  const int w = source.Width(), h = source.Height();
  Bitmap32 result = ScratchPicture(w, h);
  if (result.Empty()) return result;
  threshold = std::clamp(threshold, -1, 255);
  const InkCellRow inkCells = ChooseInkCells();
  const OutlineRow outline = ChooseOutline();
  const auto width = static_cast<std::size_t>(w);
  ParallelRows(0, h, width * 6, [&](int y0, int y1) {
    // Paper (0xFF) or ink (0) of the rows around the one being written, three at a time, so no
    // row is thresholded more than once within the band.
    std::vector<std::uint8_t> rings(3 * width), cleared(width);
    const auto paper = [&](int y) {
      return rings.data() + static_cast<std::size_t>(y % 3) * width;
    };
    const auto thresholdRow = [&](int y) { inkCells(source.ScanLine(y), w, threshold, paper(y)); };
    if (y0 > 0) thresholdRow(y0 - 1);
    thresholdRow(y0);
    for (int y = y0; y < y1; ++y) {
      if (y + 1 < h) thresholdRow(y + 1);
      // The border rows and columns keep their thresholded pixels.
      const std::uint8_t* cells = paper(y);
      if (y > 0 && y < h - 1 && w >= 3) {
        outline(paper(y - 1), paper(y), paper(y + 1), w, cleared.data());
        cells = cleared.data();
      }
      InkPixels(cells, w, result.ScanLine(y), colorInk ? source.ScanLine(y) : nullptr);
    }
    EndStreamedRows();
  });
  return result;
}

const EffectSpec& PenAndInkEffect() {
  static const EffectSpec entry{
      .menu = EffectMenu::Mono,
      .menuPosition = 4,
      .menuEntry = "Pen && Ink",
      .menuObjectName = "PenInk1",
      .windowObjectName = "TPen_and_Ink",
      .caption = "Pen_and_Ink",
      .statusText = "Pen and Ink",
      .cliName = "pen-and-ink",
      .batchTag = "Pen_and_Ink",
      .collapsedHeight = 109,
      .expandedHeight = 186,
      .colorUp = true,
      .batchPushesHistory = true,
      .lineArtAfterApply = true,
      .params =
          {
              {.name = "adjust-thread",
               .objectName = "TrackBar1",
               .captionLabel = "Label8",
               .caption = "Adjust thread:",
               .maximum = 255,
               .defaultValue = 128,
               .numberLabel = "Label9",
               .initialNumber = "128",
               .help = "gray level at or below which the photograph is inked"},
              {.kind = ParamKind::Switch,
               .name = "color-ink",
               .objectName = "CheckBox1",
               .caption = "Color Ink",
               .maximum = 1,
               .help = "the outlines take the photograph's colours"},
          },
      .reference = {.hash = 0xf80d1c482dce032c,
                    .topLeft = 0x000000,
                    .centre = 0xffffff,
                    .bottomRight = 0x000000},
      .routine =
          [](const EffectInput& in) {
            return PenAndInk(in.source, in.params.GetInt("adjust-thread"),
                             in.params.Get("color-ink") != 0);
          },
  };
  return entry;
}

}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/mono/pen_and_ink.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
namespace {

// a[2i] b[2i] + a[2i + 1] b[2i + 1] in 32-bit lane i, from signed 16-bit lanes. Highway 1.0.3
// has no pairwise multiply-add (ReorderWidenMulAccumulate may pair other lanes), and the
// portable form below, with 32-bit multiplies, made the whole effect a tenth slower on x86,
// which therefore takes its own instruction.
template <class D32, class V16>
HWY_INLINE hn::Vec<D32> WordPairSums(D32 d32, V16 a, V16 b) {
#if HWY_ARCH_X86
  (void)d32;
  if constexpr (sizeof(a.raw) == 64)
    return hn::Vec<D32>{_mm512_madd_epi16(a.raw, b.raw)};
  else if constexpr (sizeof(a.raw) == 32)
    return hn::Vec<D32>{_mm256_madd_epi16(a.raw, b.raw)};
  else
    return hn::Vec<D32>{_mm_madd_epi16(a.raw, b.raw)};
#else
  const auto a32 = hn::BitCast(d32, a), b32 = hn::BitCast(d32, b);
  const auto even = [](hn::Vec<D32> v) { return hn::ShiftRight<16>(hn::ShiftLeft<16>(v)); };
  return hn::Add(hn::Mul(even(a32), even(b32)),
                 hn::Mul(hn::ShiftRight<16>(a32), hn::ShiftRight<16>(b32)));
#endif
}

// The integer sums of the pixels at in, each in its 32-bit lane. A pixel is two 16-bit lanes,
// B and R after masking, G and A after shifting.
template <class D>
HWY_INLINE hn::Vec<D> InkSums(D d, const Pixel* in) {
  const hn::Repartition<std::int16_t, D> d16;
  const auto v = hn::BitCast(d16, hn::LoadU(d, reinterpret_cast<const std::int32_t*>(in)));
  const auto blueRed = hn::And(v, hn::Set(d16, 0x00FF));
  const auto greenAlpha = hn::ShiftRight<8>(hn::BitCast(hn::RebindToUnsigned<decltype(d16)>(), v));
  const auto weights = [&](std::uint32_t even, std::uint32_t odd) {
    return hn::BitCast(d16, hn::Set(d, static_cast<std::int32_t>(even | odd << 16)));
  };
  return hn::Add(WordPairSums(d, blueRed, weights(110, 299)),
                 WordPairSums(d, hn::BitCast(d16, greenAlpha), weights(587, 0)));
}

}  // namespace

// A vector of pixels at a time; a vector with an exact half in it settles its halves one by one.
void PenAndInkCells(const Pixel* in, int n, int threshold, std::uint8_t* cells) {
  const hn::ScalableTag<std::int32_t> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Rebind<std::uint8_t, decltype(d)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d));
  // Signed: the threshold -1 puts the half below 0.
  const int halfSum = HalfAbove(threshold);
  const auto half = hn::Set(d, halfSum);
  int x = 0;
  for (; x + lanes <= n; x += lanes) {
    const auto sums = InkSums(d, in + x);
    const auto paper = hn::BitCast(du, hn::VecFromMask(d, hn::Gt(sums, half)));
    hn::StoreU(hn::U8FromU32(paper), d8, cells + x);
    if (!hn::AllFalse(d, hn::Eq(sums, half)))
      for (int i = x; i < x + lanes; ++i)
        if (InkSum(in[i]) == halfSum) cells[i] = CellOfHalf(in[i], threshold);
  }
  InkCellLoop(in + x, n - x, threshold, cells + x);
}

// A vector of cells at a time; in rows longer than one vector the last one overlaps the one
// before, whose cells come out the same again.
void PenAndInkOutline(const std::uint8_t* above, const std::uint8_t* self,
                      const std::uint8_t* below, int w, std::uint8_t* out) {
  const hn::ScalableTag<std::uint8_t> d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  if (w - 2 < lanes) return PlainOutline(above, self, below, w, out);
  const auto cleared = [&](int x) {
    const auto near = [&](const std::uint8_t* row) {
      return hn::Or3(hn::LoadU(d, row + x - 1), hn::LoadU(d, row + x), hn::LoadU(d, row + x + 1));
    };
    const auto sides = hn::Or(hn::LoadU(d, self + x - 1), hn::LoadU(d, self + x + 1));
    const auto paperNear = hn::Or3(near(above), sides, near(below));
    hn::StoreU(hn::Or(hn::LoadU(d, self + x), hn::Not(paperNear)), d, out + x);
  };
  out[0] = self[0];
  int x = 1;
  for (; x + lanes <= w - 1; x += lanes) cleared(x);
  if (x < w - 1) cleared(w - 1 - lanes);
  out[w - 1] = self[w - 1];
}
#else
void PenAndInkCells(const Pixel* in, int n, int threshold, std::uint8_t* cells) {
  PlainInkCells(in, n, threshold, cells);
}
void PenAndInkOutline(const std::uint8_t* above, const std::uint8_t* self,
                      const std::uint8_t* below, int w, std::uint8_t* out) {
  PlainOutline(above, self, below, w, out);
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {

HWY_EXPORT(PenAndInkCells);
HWY_EXPORT(PenAndInkOutline);

namespace {

InkCellRow ChooseInkCells() {
  if (UseVectors()) return HWY_DYNAMIC_DISPATCH(PenAndInkCells);
  return PlainInkCells;
}

OutlineRow ChooseOutline() {
  if (UseVectors()) return HWY_DYNAMIC_DISPATCH(PenAndInkOutline);
  return PlainOutline;
}

}  // namespace
}  // namespace quillane
#endif
