#include "document/reshape.h"

#include <optional>
#include <utility>

#include "imaging/memory_budget.h"
#include "imaging/numeric.h"

namespace quillane {

bool RotateDocument(PictureDocument& document, QuarterTurn turn) {
  const auto turned = [turn](const Bitmap32& p) {
    return RotatePicture(p, RotationCentre(p.Width()), RotationCentre(p.Height()), turn);
  };
  std::optional<Bitmap32> working = turned(document.Working());
  if (!working) return false;
  if (document.WorkingIsSource()) {
    // A picture just opened or renewed: one turn serves both.
    document.SetWorkingAndSource(std::move(*working));
    document.ResetHistory();
    return true;
  }
  std::optional<Bitmap32> source = turned(document.Source());
  if (!source) return false;
  document.SetWorking(std::move(*working));
  document.SetSource(std::move(*source));
  document.ResetHistory();
  return true;
}

SizeFactors ImageSizeFactors(int w, int h, int W, int H) {
  return {static_cast<double>(static_cast<Extended>(w) / W),
          static_cast<double>(static_cast<Extended>(h) / H)};
}

std::int64_t ResampledSide(int side, double factor) {
  return (static_cast<Extended>(side) * factor).Truncated();
}

ResizedSize SizeForResize(const SizeFactors& f, int W, int H) {
  ResizedSize size{ResizeResult::Resized, ResampledSide(W, f.width), ResampledSide(H, f.height)};
  if (size.width < 1 || size.height < 1)
    size.result = ResizeResult::TooSmall;
  else if (size.width > Bitmap32::kMaxPixels / size.height)
    size.result = ResizeResult::TooLarge;
  return size;
}

ResizeResult ResizeDocument(PictureDocument& document, int w, int h) {
  const Bitmap32& working = document.Working();
  const Bitmap32& source = document.Source();
  if (w <= 0 || h <= 0 || working.Empty()) return ResizeResult::TooSmall;
  const SizeFactors f = ImageSizeFactors(w, h, working.Width(), working.Height());
  ResizeResult result = ResizeResult::Resized;
  for (const Bitmap32* p : {&working, &source}) {
    const ResizedSize size = SizeForResize(f, p->Width(), p->Height());
    if (size.result == ResizeResult::TooSmall) return ResizeResult::TooSmall;
    if (size.result == ResizeResult::TooLarge) result = ResizeResult::TooLarge;
  }
  if (result != ResizeResult::Resized) return result;
  const ResizedSize size = SizeForResize(f, working.Width(), working.Height());
  CheckMemoryFor(size.width, size.height, "The resized picture");

  Bitmap32 newWorking = ResampledNearest(working, f.height, f.width);
  if (document.WorkingIsSource()) {
    document.SetWorkingAndSource(std::move(newWorking));
  } else {
    Bitmap32 newSource = ResampledNearest(source, f.height, f.width);
    document.SetWorking(std::move(newWorking));
    document.SetSource(std::move(newSource));
  }
  document.Backup();
  return ResizeResult::Resized;
}

}  // namespace quillane
