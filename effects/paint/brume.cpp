// Brume's draws, made a row at a time: a plain loop with several lanes of the generator side by
// side, and a vector body with one lane per pixel of a vector.
//
// Highway compiles this file once for each vector target (foreach_target.h includes it again),
// so the plain part stands behind its own guard.
#ifndef QUILLANE_EFFECTS_PAINT_BRUME_PLAIN
#define QUILLANE_EFFECTS_PAINT_BRUME_PLAIN

#include "effects/paint/brume.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "effects/registry.h"
#include "imaging/parallel.h"
#include "imaging/vector_dispatch.h"

namespace quillane {
namespace {

constexpr std::uint32_t kMultiplier = 134775813u;

// seed -> mul * seed + add, the effect of some number of steps.
struct Affine {
  std::uint32_t mul = 1;
  std::uint32_t add = 0;
  // This map after first.
  constexpr Affine After(const Affine& first) const {
    return {mul * first.mul, mul * first.add + add};
  }
  constexpr std::uint32_t operator()(std::uint32_t seed) const { return mul * seed + add; }
};

constexpr Affine Steps(std::uint64_t steps) {
  Affine result;
  Affine power{kMultiplier, 1};
  for (; steps != 0; steps >>= 1) {
    if (steps & 1) result = power.After(result);
    power = power.After(power);
  }
  return result;
}

inline std::uint32_t Scaled(std::uint32_t seed, std::uint32_t range) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(range) * seed) >> 32);
}

// Lanes of the generator run side by side, each kLanes steps ahead of the last, so that the
// next value never waits on the one before.
constexpr int kLanes = 8;

// Pixel x of row y from its two draws.
inline void Pick(const Bitmap32& source, int scope, int y, int x, std::uint32_t rowSeed,
                 std::uint32_t columnSeed, Pixel* row) {
  const int w = source.Width();
  const auto range = static_cast<std::uint32_t>(scope + 3);
  const int ry =
      std::clamp(static_cast<int>(Scaled(rowSeed, range)) + y - scope, 0, source.Height() - 1);
  const int rx = std::clamp(static_cast<int>(Scaled(columnSeed, range)) + x - scope, 0, w - 1);
  const Pixel p = source.Data()[static_cast<std::size_t>(ry) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(rx)];
  row[x] = Pixel{p.b, p.g, p.r, 255};
}

void PlainBrumeRow(const Bitmap32& source, int scope, int y, std::uint32_t seed, Pixel* row) {
  const int w = source.Width();
  constexpr Affine lanesAhead = Steps(kLanes);
  std::array<std::uint32_t, kLanes> lane;
  for (std::uint32_t& l : lane) l = seed = kMultiplier * seed + 1;
  int x = 1;
  // kLanes / 2 pixels per round, each taking a row draw and then a column draw.
  for (; x + kLanes / 2 <= w; x += kLanes / 2) {
    for (int i = 0; i < kLanes / 2; ++i)
      Pick(source, scope, y, x + i, lane[2 * i], lane[2 * i + 1], row);
    for (std::uint32_t& l : lane) l = lanesAhead(l);
  }
  // The last few pixels of the row take the lanes in order.
  for (int i = 0; x < w; ++x, i += 2) Pick(source, scope, y, x, lane[i], lane[i + 1], row);
}

}  // namespace
}  // namespace quillane
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/paint/brume.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/vector_ops.h"

HWY_BEFORE_NAMESPACE();
namespace quillane::HWY_NAMESPACE {
#if QUILLANE_VECTOR_TARGET
namespace {

// The upper halves of range * seed for every seed.
template <class D>
HWY_INLINE hn::Vec<D> ScaledSeeds(D d, hn::Vec<D> seeds, hn::Vec<D> range) {
  const hn::Repartition<std::uint64_t, D> d64;
  const auto even = hn::ShiftRight<32>(hn::MulEven(seeds, range));
  const auto odd = hn::MulEven(hn::BitCast(d, hn::ShiftRight<32>(hn::BitCast(d64, seeds))), range);
  return hn::OddEven(hn::BitCast(d, odd), hn::BitCast(d, even));
}

}  // namespace

// Pixels 1 .. width-1 of row y from the draws that follow seed, a vector of pixels a round: one
// vector holds their row draws and another their column draws, and every lane moves on by twice
// the number of lanes after the round. The picked pixels are fetched one by one by their index in
// the picture (which 32 bits hold for any picture the program accepts): the AVX2 gather
// instruction was three times slower here.
void VectorBrumeRow(const Bitmap32& source, int scope, int y, std::uint32_t seed, Pixel* row) {
  static_assert(Bitmap32::kMaxPixels <= std::int64_t{1} << 31);
  const hn::ScalableTag<std::uint32_t> d;
  const hn::RebindToSigned<decltype(d)> di;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const int w = source.Width();
  const int h = source.Height();
  HWY_ALIGN std::uint32_t rowSeeds[hn::MaxLanes(d)], columnSeeds[hn::MaxLanes(d)];
  for (int i = 0; i < lanes; ++i) {
    rowSeeds[i] = seed = kMultiplier * seed + 1;
    columnSeeds[i] = seed = kMultiplier * seed + 1;
  }
  const Affine ahead = Steps(2 * static_cast<std::uint64_t>(lanes));
  const auto mul = hn::Set(d, ahead.mul);
  const auto add = hn::Set(d, ahead.add);
  const auto range = hn::Set(d, static_cast<std::uint32_t>(scope + 3));
  const auto rowShift = hn::Set(di, y - scope);
  const auto zero = hn::Zero(di);
  const auto lastRow = hn::Set(di, h - 1);
  const auto lastColumn = hn::Set(di, w - 1);
  const auto width = hn::Set(di, w);
  // x - scope for the pixels of a round.
  auto columnShift = hn::Add(hn::Iota(di, 1), hn::Set(di, -scope));
  auto rows = hn::Load(d, rowSeeds);
  auto columns = hn::Load(d, columnSeeds);
  const Pixel* data = source.Data();
  int x = 1;
  for (; x + lanes <= w; x += lanes) {
    const auto ry = hn::Min(
        hn::Max(hn::Add(hn::BitCast(di, ScaledSeeds(d, rows, range)), rowShift), zero), lastRow);
    const auto rx = hn::Min(
        hn::Max(hn::Add(hn::BitCast(di, ScaledSeeds(d, columns, range)), columnShift), zero),
        lastColumn);
    HWY_ALIGN std::uint32_t index[hn::MaxLanes(d)];
    hn::Store(hn::BitCast(d, hn::Add(hn::Mul(ry, width), rx)), d, index);
    for (int i = 0; i < lanes; ++i) {
      std::uint32_t picked;
      std::memcpy(&picked, data + index[i], 4);
      picked |= 0xFF000000u;
      std::memcpy(static_cast<void*>(row + x + i), &picked, 4);
    }
    rows = hn::Add(hn::Mul(rows, mul), add);
    columns = hn::Add(hn::Mul(columns, mul), add);
    columnShift = hn::Add(columnShift, hn::Set(di, lanes));
  }
  if (x == w) return;
  // The last few pixels take the lanes in order.
  hn::Store(rows, d, rowSeeds);
  hn::Store(columns, d, columnSeeds);
  for (int i = 0; x < w; ++x, ++i) Pick(source, scope, y, x, rowSeeds[i], columnSeeds[i], row);
}
#else
void VectorBrumeRow(const Bitmap32& source, int scope, int y, std::uint32_t seed, Pixel* row) {
  PlainBrumeRow(source, scope, y, seed, row);
}
#endif

}  // namespace quillane::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quillane {

HWY_EXPORT(VectorBrumeRow);

std::uint32_t RandomDraw(std::uint32_t& seed, std::uint32_t range) {
  seed = kMultiplier * seed + 1;
  return Scaled(seed, range);
}

std::uint32_t RandomJump(std::uint32_t seed, std::uint64_t steps) {
  return Steps(steps)(seed);
}

Bitmap32 Brume(const Bitmap32& source, int scope, std::uint32_t& seed) {
  Bitmap32 out = Bitmap32::ForOverwrite(source.Width(), source.Height());
  BrumeInto(source, scope, seed, out);
  return out;
}

void BrumeInto(const Bitmap32& source, int scope, std::uint32_t& seed, Bitmap32& out) {
  const int w = source.Width();
  const int h = source.Height();
  if (w == 0) return;
  // Row 0 and column 0 keep the source; every other pixel is written below.
  std::memcpy(out.ScanLine(0), source.ScanLine(0), static_cast<std::size_t>(w) * sizeof(Pixel));
  for (int y = 1; y < h; ++y) out.ScanLine(y)[0] = source.ScanLine(y)[0];
  if (w < 2 || h < 2) {
    std::memcpy(out.Data(), source.Data(), source.PixelCount() * sizeof(Pixel));
    return;
  }
  // Each band of rows starts from the seed as it stands after the rows above it, so any split
  // draws exactly what one thread would.
  const std::uint64_t perRow = 2 * static_cast<std::uint64_t>(w - 1);
  const std::uint32_t start = seed;
  const Affine nextRow = Steps(perRow);
  const bool vectors = UseVectors();
  ParallelRows(1, h, static_cast<std::size_t>(w) * 3, [&](int y0, int y1) {
    std::uint32_t rowSeed = RandomJump(start, perRow * static_cast<std::uint64_t>(y0 - 1));
    for (int y = y0; y < y1; ++y, rowSeed = nextRow(rowSeed))
      if (vectors)
        HWY_DYNAMIC_DISPATCH(VectorBrumeRow)(source, scope, y, rowSeed, out.ScanLine(y));
      else
        PlainBrumeRow(source, scope, y, rowSeed, out.ScanLine(y));
  });
  seed = RandomJump(start, perRow * static_cast<std::uint64_t>(h - 1));
}

const EffectSpec& BrumeEffect() {
  static const EffectSpec entry{
      .menu = EffectMenu::Color,
      .menuPosition = 6,
      .menuEntry = "Brume",
      .menuObjectName = "Brume1",
      .windowObjectName = "TBrume",
      .caption = "Brume",
      .statusText = "Brume",
      .cliName = "brume",
      .batchTag = "Brume",
      .collapsedHeight = 103,
      .expandedHeight = 184,
      .batchPushesHistory = true,
      .inputField = "Edit10",
      .outputField = "Edit11",
      .params =
          {
              {.name = "scope",
               .objectName = "TrackBar2",
               .captionLabel = "Label2",
               .caption = "Scope:",
               .minimum = 1,
               .maximum = 10,
               .defaultValue = 3,
               .pageStep = 1,
               .numberLabel = "Label3",
               .initialNumber = "3",
               .help = "how far colours travel: up to N pixels down and right, 2 up and left"},
          },
      .reference = {.hash = 0x7a58c4f68df92c52,
                    .topLeft = 0x88522e,
                    .centre = 0x969388,
                    .bottomRight = 0x1c4930},
      .routine =
          [](const EffectInput& in) {
            // Without the document's generator (a caller that keeps none) a run starts afresh.
            std::uint32_t fresh = 0;
            return Brume(in.source, in.params.GetInt("scope"), in.random ? *in.random : fresh);
          },
  };
  return entry;
}

}  // namespace quillane
#endif
