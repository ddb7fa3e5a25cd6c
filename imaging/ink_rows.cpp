// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_IMAGING_INK_ROWS_PLAIN
#define QUILLANE_IMAGING_INK_ROWS_PLAIN

#include "imaging/ink_rows.h"

#include <cstring>

#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

// Pixels seen as 32-bit words, blue in the lowest byte.
using Word [[gnu::may_alias]] = std::uint32_t;

// A cell widened to 32 bits is all ones for paper and 0 for ink; alpha is set either way, and
// the colour shows only through ink.
[[gnu::always_inline]] inline void PixelLoop(const std::uint8_t* __restrict cells, int n,
                                             Word* __restrict out, const Word* __restrict colours) {
  if (colours == nullptr) {
    for (int x = 0; x < n; ++x)
      out[x] = static_cast<std::uint32_t>(static_cast<std::int8_t>(cells[x])) | 0xFF000000u;
  } else {
    for (int x = 0; x < n; ++x)
      out[x] =
          static_cast<std::uint32_t>(static_cast<std::int8_t>(cells[x])) | 0xFF000000u | colours[x];
  }
}

Word* Words(Pixel* p) {
  return reinterpret_cast<Word*>(p);
}
const Word* Words(const Pixel* p) {
  return reinterpret_cast<const Word*>(p);
}

void PlainInkPixels(const std::uint8_t* cells, int n, Pixel* out, const Pixel* colours) {
  PixelLoop(cells, n, Words(out), colours == nullptr ? nullptr : Words(colours));
}

}  // namespace
}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/ink_rows.cpp"
#include <hwy/cache_control.h>
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
// A vector of pixels at a time, stored past the caches: a drawing is far larger than they are,
// and streaming stores spare reading each line of it before writing it.
void VectorInkPixels(const std::uint8_t* cells, int n, Pixel* out, const Pixel* colours) {
  const hn::ScalableTag<std::int32_t> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Rebind<std::int8_t, decltype(d)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d));
  int x = 0;
  for (; x < n && reinterpret_cast<std::uintptr_t>(out + x) % (4 * lanes) != 0; ++x)
    PlainInkPixels(cells + x, 1, out + x, colours == nullptr ? nullptr : colours + x);
  const auto alpha = hn::Set(du, 0xFF000000u);
  const auto* signedCells = reinterpret_cast<const std::int8_t*>(cells);
  for (; x + lanes <= n; x += lanes) {
    auto v = hn::Or(hn::BitCast(du, hn::PromoteTo(d, hn::LoadU(d8, signedCells + x))), alpha);
    if (colours != nullptr)
      v = hn::Or(v, hn::LoadU(du, reinterpret_cast<const std::uint32_t*>(colours + x)));
    hn::Stream(v, du, reinterpret_cast<std::uint32_t*>(out + x));
  }
  PlainInkPixels(cells + x, n - x, out + x, colours == nullptr ? nullptr : colours + x);
}
#else
void VectorInkPixels(const std::uint8_t* cells, int n, Pixel* out, const Pixel* colours) {
  PlainInkPixels(cells, n, out, colours);
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {

HWY_EXPORT(VectorInkPixels);

void InkPixels(const std::uint8_t* cells, int n, Pixel* out, const Pixel* colours) {
  if (UseVectors()) return HWY_DYNAMIC_DISPATCH(VectorInkPixels)(cells, n, out, colours);
  PlainInkPixels(cells, n, out, colours);
}

void EndStreamedRows() {
  hwy::FlushStream();
}

}  // namespace quillane
#endif
