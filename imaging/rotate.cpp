#include "imaging/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/numeric.h"
#include "imaging/parallel.h"

namespace quillane {
namespace {

using Index = std::int64_t;

// Square blocks copied at a time.
constexpr int kTile = 32;

struct Range {
  Index lo;
  Index hi;  // inclusive; the range is empty when lo > hi
  bool Empty() const { return lo > hi; }
};

// The i in [0, count) for which first + step * i lies in [0, limit); step is 1 or -1.
Range IndicesInside(Index first, int step, Index count, Index limit) {
  const Index lo = step > 0 ? -first : first - (limit - 1);
  const Index hi = step > 0 ? limit - 1 - first : first;
  return {std::max<Index>(lo, 0), std::min<Index>(hi, count - 1)};
}

// The values first + step * i for i in indices, lowest first.
Range Values(Index first, int step, Range indices) {
  const Index a = first + step * indices.lo;
  const Index b = first + step * indices.hi;
  return {std::min(a, b), std::max(a, b)};
}

}  // namespace

int RotationCentre(int side) {
  return Round(static_cast<Extended>(side) / 2);
}

std::optional<QuarterTurnRows> QuarterTurnRows::Plan(const Bitmap32& source, int cx, int cy,
                                                     QuarterTurn turn) {
  const Index w = source.Width();
  const Index h = source.Height();
  if (w < 1 || h < 1) return std::nullopt;
  // The sum in 64 bits: in 32 it would overflow for sides above 46340.
  const Extended d = Sqrt(static_cast<Extended>(w * w + h * h));
  const Index padX = Round((d - static_cast<Extended>(w)) / 2);
  const Index padY = Round((d - static_cast<Extended>(h)) / 2);
  const Index canvasW = w + 2 * padX;
  const Index canvasH = h + 2 * padY;
  const Index ax = cx + padX;
  const Index ay = cy + padY;

  // Canvas row y of B shows source column u = ou + su * y, canvas column x shows source row
  // v = ov + sv * x; everything else is fill.
  const bool clockwise = turn == QuarterTurn::Clockwise;
  const int su = clockwise ? 1 : -1;
  const int sv = -su;
  const Index ou = clockwise ? cx - ay : cx + ay;
  const Index ov = clockwise ? cy + ax : cy - ax;
  const Range yReach = IndicesInside(ou, su, canvasH, w);
  const Range xReach = IndicesInside(ov, sv, canvasW, h);

  std::vector<const Pixel*> rows(static_cast<std::size_t>(h));
  for (Index v = 0; v < h; ++v)
    rows[static_cast<std::size_t>(v)] = source.ScanLine(static_cast<int>(v));

  // The outermost source rows and columns within reach that hold a pixel other than the fill
  // colour: they decide the trim. Each scan stops at the first such pixel, so a photo costs a
  // few pixels per row.
  Index minU = w, maxU = -1, minV = h, maxV = -1;
  if (!yReach.Empty() && !xReach.Empty()) {
    const Range us = Values(ou, su, yReach);
    const Range vs = Values(ov, sv, xReach);
    const auto rowHolds = [&](Index v) {
      const Pixel* row = rows[static_cast<std::size_t>(v)];
      for (Index u = us.lo; u <= us.hi; ++u)
        if (!(row[u] == kRotationFill)) return true;
      return false;
    };
    for (Index v = vs.lo; v <= vs.hi && minV == h; ++v)
      if (rowHolds(v)) minV = v;
    for (Index v = vs.hi; v >= minV && maxV < 0; --v)
      if (rowHolds(v)) maxV = v;
    for (Index v = minV; v <= maxV; ++v) {
      const Pixel* row = rows[static_cast<std::size_t>(v)];
      for (Index u = us.lo; u <= std::min(us.hi, minU - 1); ++u)
        if (!(row[u] == kRotationFill)) {
          minU = u;
          break;
        }
      for (Index u = us.hi; u >= std::max(us.lo, maxU + 1); --u)
        if (!(row[u] == kRotationFill)) {
          maxU = u;
          break;
        }
    }
  }
  Index top = 0;
  Index left = 0;
  if (maxV >= 0) {
    top = su > 0 ? minU - ou : ou - maxU;
    left = sv > 0 ? minV - ov : ov - maxV;
  }

  const Index outW = canvasW - 2 * left;
  const Index outH = canvasH - 2 * top;
  if (outW < 1 || outH < 1) return std::nullopt;
  if (outW * outH > Bitmap32::kMaxPixels)
    throw std::length_error("The turned picture would be too large");
  // Result pixel (x, y) is canvas pixel (left + x, top + y): source (u0 + su y, v0 + sv x).
  QuarterTurnRows plan;
  plan.width_ = outW;
  plan.height_ = outH;
  plan.u0_ = ou + su * top;
  plan.v0_ = ov + sv * left;
  plan.su_ = su;
  plan.sv_ = sv;
  const Range ys = IndicesInside(plan.u0_, su, outH, w);
  const Range xs = IndicesInside(plan.v0_, sv, outW, h);
  if (!ys.Empty() && !xs.Empty()) {
    plan.yLo_ = ys.lo;
    plan.yHi_ = ys.hi;
    plan.xLo_ = xs.lo;
    plan.xHi_ = xs.hi;
  }
  plan.from_ = std::move(rows);
  return plan;
}

void QuarterTurnRows::MakeRows(int first, int count, Pixel* const* rows) const {
  const Pixel* const* from = from_.data();
  for (int tb = 0; tb < count; tb += kTile) {
    const int te = std::min(tb + kTile, count);
    // Only what no source pixel lands on is filled: for a photo that is nothing.
    for (int t = tb; t < te; ++t) {
      const Index y = first + t;
      Pixel* out = rows[t];
      if (y < yLo_ || y > yHi_) {
        std::fill(out, out + width_, kRotationFill);
      } else {
        std::fill(out, out + xLo_, kRotationFill);
        std::fill(out + xHi_ + 1, out + width_, kRotationFill);
      }
    }
    // Square tiles, so that walking down source columns stays within a few cache lines per
    // source row.
    const Index yb = std::max<Index>(first + tb, yLo_);
    const Index ye = std::min<Index>(first + te - 1, yHi_);
    for (Index xb = xLo_; xb <= xHi_; xb += kTile) {
      const Index xe = std::min<Index>(xb + kTile, xHi_ + 1);
      for (Index y = yb; y <= ye; ++y) {
        const Index u = u0_ + su_ * y;
        Pixel* out = rows[y - first];
        for (Index x = xb; x < xe; ++x) out[x] = from[v0_ + sv_ * x][u];
      }
    }
  }
}

std::optional<Bitmap32> RotatePicture(const Bitmap32& source, int cx, int cy, QuarterTurn turn) {
  const std::optional<QuarterTurnRows> plan = QuarterTurnRows::Plan(source, cx, cy, turn);
  if (!plan) return std::nullopt;
  // The turn's own threads are the first to touch the result's fresh memory.
  Bitmap32 result = Bitmap32::ForOverwrite(plan->Width(), plan->Height());
  ParallelRows(0, plan->Height(), static_cast<std::size_t>(plan->Width()), [&](int y0, int y1) {
    Pixel* rows[kTile];
    for (int y = y0; y < y1; y += kTile) {
      const int count = std::min(kTile, y1 - y);
      for (int i = 0; i < count; ++i) rows[i] = result.ScanLine(y + i);
      plan->MakeRows(y, count, rows);
    }
  });
  return result;
}

}  // namespace quillane
