// Quarter turns of a picture. The picture is turned inside the canvas that circumscribes it and
// the canvas is then trimmed back symmetrically, so a turned picture is not always exactly its
// height by its width: with a rounded centre, a row or column can be lost on one side or a
// column of fill colour added on the other.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/bitmap32.h"

namespace quillane {

enum class QuarterTurn { Clockwise, Anticlockwise };

// What the turn leaves where no picture pixel lands: the paper tint (red 236, green 233,
// blue 216) with alpha 0.
inline constexpr Pixel kRotationFill{216, 233, 236, 0};

// Turns source (W by H) by a quarter turn about (cx, cy):
//   D = sqrt(W*W + H*H) in extended precision, padX = Round((D - W) / 2),
//   padY = Round((D - H) / 2); canvas A is source with padX fill columns on either side and
//   padY fill rows above and below; ax = cx + padX, ay = cy + padY.
//   Canvas B has A's size, B(x, y) = A(ax + (y - ay), ay - (x - ax)) clockwise or
//   A(ax - (y - ay), ay + (x - ax)) anticlockwise, kRotationFill where that falls outside A.
//   top / left = the first row / column of B holding a pixel that differs from kRotationFill
//   in any byte (0 when there is none); the result is B without left columns on each side and
//   top rows at the top and at the bottom.
// Neither canvas is built: the result is copied straight from source. Returns nothing when the
// trimmed size is below one pixel in either direction (a picture only a few pixels high or
// wide). Throws std::length_error when the result would exceed Bitmap32::kMaxPixels.
std::optional<Bitmap32> RotatePicture(const Bitmap32& source, int cx, int cy, QuarterTurn turn);

// The same turn, planned once and then made a band of rows at a time, for a result that is
// never held whole (one passed straight into an encoder). source must outlive the plan.
class QuarterTurnRows {
 public:
  // Nothing where RotatePicture gives nothing; throws as it does.
  static std::optional<QuarterTurnRows> Plan(const Bitmap32& source, int cx, int cy,
                                             QuarterTurn turn);
  int Width() const { return static_cast<int>(width_); }
  int Height() const { return static_cast<int>(height_); }
  // Rows first .. first + count - 1 of the turned picture into rows[0 .. count), Width() pixels
  // each: the pixels RotatePicture gives there.
  void MakeRows(int first, int count, Pixel* const* rows) const;

 private:
  QuarterTurnRows() = default;
  std::vector<const Pixel*> from_;  // the source's rows
  std::int64_t width_ = 0, height_ = 0;
  // Result pixel (x, y) is source pixel (u0_ + su_ y, v0_ + sv_ x) for y in [yLo_, yHi_] and x
  // in [xLo_, xHi_], and the fill colour everywhere else.
  std::int64_t u0_ = 0, v0_ = 0;
  int su_ = 1, sv_ = 1;
  std::int64_t yLo_ = 0, yHi_ = -1, xLo_ = 0, xHi_ = -1;
};

// The centre the rotation commands turn a picture about: (Round(W / 2), Round(H / 2)).
int RotationCentre(int side);

}  // namespace quillane
