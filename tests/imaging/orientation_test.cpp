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

// Where the stored pixel at (u, v) of a W by H stored picture shows. The tag says which side of
// the scene its row 0 and column 0 show: 2 top and right, 3 bottom and right, 4 bottom and left,
// 5 left and top, 6 right and top, 7 right and bottom, 8 left and bottom (1 and any other value
// top and left). Read as steps: 5 to 8 make stored rows shown columns, and then the shown
// columns, the shown rows or both may run backwards.
std::pair<int, int> ShownAt(int orientation, int u, int v, int w, int h) {
  // {rows become columns, columns run backwards, rows run backwards} for 1 to 8.
  const bool steps[8][3] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1},
                            {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}};
  const bool* s = steps[orientation >= 1 && orientation <= 8 ? orientation - 1 : 0];
  const int x = s[0] ? v : u, y = s[0] ? u : v, shownW = s[0] ? h : w, shownH = s[0] ? w : h;
  return {s[1] ? shownW - 1 - x : x, s[2] ? shownH - 1 - y : y};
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
