// The shape most effects take: a new picture made row by row from the rows of another, the rows
// split in bands over the processor's threads. Built on it, an effect gets by construction what
// makes such passes fast here: its result in kept picture memory, not cleared first, and the
// rows shared out between the threads in short runs.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "imaging/bitmap32.h"
#include "imaging/parallel.h"

namespace quillane {

// A picture for a pass's result or its intermediate steps, from the kept picture memory and
// not cleared: the pass must write every pixel.
inline Bitmap32 ScratchPicture(int width, int height) {
  return Bitmap32::ForOverwrite(width, height);
}

// A new picture of in's size whose row y is written by row(in.ScanLine(y), out.ScanLine(y),
// width, y); row must write all width pixels of out from nothing but in's rows and data that no
// band changes. workPerPixel estimates the cost of one pixel, for the split.
template <typename RowFunction>
Bitmap32 MapRows(const Bitmap32& in, std::size_t workPerPixel, RowFunction&& row) {
  const int w = in.Width();
  Bitmap32 out = ScratchPicture(w, in.Height());
  ParallelRowRuns(0, in.Height(), static_cast<std::size_t>(w) * workPerPixel, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) row(in.ScanLine(y), out.ScanLine(y), w, y);
  });
  return out;
}

// A pass whose result row y reads nothing but rows y - above .. y + below of the picture it
// reads, made a band of rows at a time: so that its result can be made while that picture is
// still being decoded, and encoded while it is made, without either picture ever being held
// whole.
struct RowPlan {
  int above = 0;
  int below = 0;
  // Writes result rows first .. first + count - 1 into out[0 .. count) from the picture's rows
  // first - above .. first + count - 1 + below, those of them inside the picture: in[i] is row
  // first + i, i from -min(above, first). Safe on any thread; bands may come in any order.
  // Empty where the picture's size needs the whole picture.
  std::function<void(int first, int count, const Pixel* const* in, Pixel* const* out)> make;
};

// The plan, reading no other row, of a row function as MapRows takes it, for a picture width pixels
// wide.
template <typename RowFunction>
RowPlan PlanOfRows(int width, RowFunction row) {
  return {0, 0,
          [width, row = std::move(row)](int first, int count, const Pixel* const* in,
                                        Pixel* const* out) {
            for (int i = 0; i < count; ++i) row(in[i], out[i], width, first + i);
          }};
}

}  // namespace quillane
