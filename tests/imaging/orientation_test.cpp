// Standing pictures upright by a camera's orientation: every pixel lands where the tag's
// description puts it, at every size and however the rows are split between threads; and the
// splitting of rows itself.
#include "imaging/orientation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "imaging/parallel.h"
#include "tests/imaging/fast_path_support.h"

namespace quillane {
namespace {

// Where the stored pixel at (u, v) of a W by H stored picture shows, from the tag's own words:
// which side of the scene its row 0 and column 0 show.
std::pair<int, int> ShownAt(int orientation, int u, int v, int w, int h) {
  switch (orientation) {
    case 2:
      return {w - 1 - u, v};  // row 0 top, column 0 right
    case 3:
      return {w - 1 - u, h - 1 - v};  // row 0 bottom, column 0 right
    case 4:
      return {u, h - 1 - v};  // row 0 bottom, column 0 left
    case 5:
      return {v, u};  // row 0 left, column 0 top
    case 6:
      return {h - 1 - v, u};  // row 0 right, column 0 top
    case 7:
      return {h - 1 - v, w - 1 - u};  // row 0 right, column 0 bottom
    case 8:
      return {v, w - 1 - u};  // row 0 left, column 0 bottom
    default:
      return {u, v};
  }
}

TEST(UprightPicture, PutsEveryStoredPixelWhereTheTagSays) {
  for (const RowSplit split : {RowSplit{}, RowSplit{4, 0}}) {
    SetRowSplit(split);
    for (const auto& [w, h] : kAwkwardSizes) {
      const Bitmap32 stored = RandomPicture(w, h, static_cast<unsigned>(w * 1000 + h));
      for (int orientation = 0; orientation <= 9; ++orientation) {
        const Bitmap32 upright = UprightPicture(stored, orientation);
        const bool swaps = OrientationSwapsSides(orientation);
        ASSERT_EQ(upright.Width(), swaps ? h : w) << orientation;
        ASSERT_EQ(upright.Height(), swaps ? w : h) << orientation;
        for (int v = 0; v < h; ++v)
          for (int u = 0; u < w; ++u) {
            const auto [x, y] = ShownAt(orientation, u, v, w, h);
            ASSERT_EQ(upright.At(x, y), stored.At(u, v))
                << w << "x" << h << " orientation " << orientation << " at " << u << "," << v;
          }
      }
    }
  }
  SetRowSplit({});
  EXPECT_TRUE(UprightPicture(Bitmap32(), 6).Empty());
}

// Rows shared out in runs: each row of the range exactly once, whatever the split.
TEST(ParallelRowRuns, EveryRowOnceForAnySplit) {
  struct Case {
    int begin, end, threads;
  };
  const Case cases[] = {{0, 1, 4}, {0, 3, 7}, {5, 6, 2}, {2, 130, 3}, {0, 1000, 2}, {-4, 517, 5}};
  for (const Case& c : cases) {
    SetRowSplit({c.threads, 0});
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(c.end - c.begin + 2));
    ParallelRowRuns(c.begin, c.end, 1, [&](int y0, int y1) {
      ASSERT_LT(y0, y1);
      for (int y = y0; y < y1; ++y) visits[static_cast<std::size_t>(y - c.begin + 1)]++;
    });
    SetRowSplit({});
    for (std::size_t i = 0; i < visits.size(); ++i)
      EXPECT_EQ(visits[i], i == 0 || i + 1 == visits.size() ? 0 : 1)
          << "row " << c.begin + static_cast<int>(i) - 1 << " of " << c.begin << ".." << c.end;
  }
}

}  // namespace
}  // namespace quillane
