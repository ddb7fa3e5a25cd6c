// What the comparisons of fast paths against their plain references share: the picture sizes
// that break vector loops and bands, and the ways a pass may be split and dispatched.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "imaging/numeric.h"
#include "imaging/parallel.h"
#include "imaging/vector_dispatch.h"
#include "tests/imaging/random_picture.h"

namespace quillane {

// Single rows and columns, widths either side of the 8-, 16- and 32-pixel vectors and of the
// 1024-pixel chunks and stretches, heights below the number of bands, and tall pictures for the
// half- and third-size copies.
inline constexpr std::pair<int, int> kAwkwardSizes[] = {
    {1, 1},    {1, 9},    {9, 1},    {2, 2},    {2, 5},    {5, 2},  {3, 3},    {4, 3},
    {3, 9},    {9, 4},    {10, 3},   {17, 2},   {18, 5},   {19, 3}, {33, 4},   {35, 3},
    {33, 31},  {40, 6},   {45, 8},   {66, 7},   {71, 12},  {3, 70}, {101, 13}, {259, 4},
    {300, 11}, {1026, 3}, {1027, 4}, {1060, 6}, {100, 100}};

// Soft gradients with a little grain: edge maps with the mid-range values (and the exact halves
// of the gray value) that noise, whose edge map is all 0 and 255, lacks, and the colours near
// gray where hue and saturation meet exact halves most.
inline Bitmap32 SoftPicture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto channel = [&](int slope) {
        return static_cast<std::uint8_t>(ClampByte(90 + slope * (x + 2 * y) % 110 + rng() % 9));
      };
      b.At(x, y) = Pixel{channel(1), channel(2), channel(3), static_cast<std::uint8_t>(rng())};
    }
  return b;
}

// Restricts the routines to one vector target (0: the plain routines) and sets the row split
// while it lives, then restores both.
class FastPathVariant {
 public:
  explicit FastPathVariant(std::int64_t target, RowSplit split = {}) {
    SetRowSplit(split);
    UseOnlyVectorTarget(target);
  }
  ~FastPathVariant() {
    SetRowSplit({});
    UseWidestVectors();
    SetGathersAllowed(true);
  }
};

// Every compiled target this processor runs, widest first, then the plain routines (0).
inline std::vector<std::int64_t> TargetsAndPlain() {
  std::vector<std::int64_t> targets = VectorTargets();
  targets.push_back(0);
  return targets;
}

// Runs fn with each target in turn, the widest in one band and the others in many bands (the
// plain routines in an odd number), and AVX-512 once more reading its tables without gathers;
// it stops at the first fatal failure, and the failure messages say which.
template <typename Fn>
void ForEachSplit(Fn&& fn) {
  const std::vector<std::int64_t> targets = TargetsAndPlain();
  for (std::size_t i = 0; i < targets.size(); ++i)
    for (const bool gathers : {true, false}) {
      if (!gathers && targets[i] != HWY_AVX3) continue;
      const RowSplit split =
          i == 0 && gathers ? RowSplit{1, kParallelThreshold} : RowSplit{i % 2 ? 5 : 3, 0};
      SCOPED_TRACE(::testing::Message()
                   << "bands " << split.threads << ", " << VectorTargetName(targets[i])
                   << (gathers ? "" : " without gathers"));
      const FastPathVariant variant(targets[i], split);
      SetGathersAllowed(gathers);
      fn();
      if (::testing::Test::HasFatalFailure()) return;
    }
}

// Runs fn with each target in turn.
template <typename Fn>
void ForEachVectorTarget(Fn&& fn) {
  for (const std::int64_t target : TargetsAndPlain()) {
    SCOPED_TRACE(VectorTargetName(target));
    const FastPathVariant variant(target);
    fn();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace quillane
