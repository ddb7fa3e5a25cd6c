#include "cli/cli_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "batch/batch_convert.h"
#include "cli/cli_docs.h"
#include "codecs/atomic_file.h"
#include "codecs/codec_internal.h"
#include "codecs/picture_file.h"
#include "data/startup_picture.h"
#include "document/reshape.h"
#include "document/run_effect.h"
#include "imaging/memory_budget.h"

namespace quillane::cli {
namespace fs = std::filesystem;

namespace {

// Standard input is read whole into memory, never into a temporary file: nothing of it is
// left on disk however the command ends, and a full disk cannot damage it. It is held to what
// a picture file may be and to the memory this process may still take, checked before the
// buffer grows; a stream that starts like no picture is refused at its first bytes.
std::vector<std::uint8_t> ReadStandardInput() {
  constexpr std::int64_t kMaxInput = std::int64_t{2} << 30;  // as for a picture file
  constexpr std::size_t kSniffBytes = 64;
  const auto tooLarge = [] {
    return PictureFileError("standard input is larger than the " + MemoryAmount(kMaxInput) +
                            " a picture file may be");
  };
  std::vector<std::uint8_t> bytes;
  bytes.reserve(std::size_t{1} << 20);
  std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
  bool sniffed = false;
  for (;;) {
    const std::size_t want = sniffed ? chunk.size() : kSniffBytes - bytes.size();
    const ssize_t got = ::read(STDIN_FILENO, chunk.data(), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw PictureFileError(std::string("standard input cannot be read: ") + std::strerror(errno));
    }
    const auto size = static_cast<std::int64_t>(bytes.size()) + got;
    if (size > kMaxInput) throw tooLarge();
    if (static_cast<std::size_t>(size) > bytes.capacity()) {
      // Doubled, up to one byte past the largest file: room enough to tell it is larger.
      const std::int64_t grown =
          std::min(static_cast<std::int64_t>(bytes.capacity()) * 2, kMaxInput + 1);
      if (grown > AvailableMemory())
        throw PictureFileError("standard input is too large for the memory available: it " +
                               MemoryNeedText(grown));
      bytes.reserve(static_cast<std::size_t>(grown));
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    if (!sniffed && (got == 0 || bytes.size() == kSniffBytes)) {
      if (codecs::SniffFamily(codecs::Bytes(bytes)).empty())
        throw PictureFileError("standard input is not a picture the program reads");
      sniffed = true;
    }
    if (got == 0) return bytes;
  }
}

// The picture on standard input, decoded from memory by what its first bytes say it is.
Bitmap32 DecodeStandardInput(const std::vector<std::uint8_t>& bytes) {
  try {
    return codecs::DecodeByContent(codecs::Bytes(bytes));
  } catch (const std::bad_alloc&) {
    throw PictureFileError("standard input: there is not enough memory to open the picture (" +
                           MemoryAmount(AvailableMemory()) + " are available)");
  } catch (const std::exception& e) {
    throw PictureFileError(std::string("standard input: ") + e.what());
  }
}

// The picture named by --input or INPUT ("-": standard input), or the built-in one when none is
// named; nothing (with the reason told on err) when it cannot be read.
std::optional<Bitmap32> InputOrBuiltInPicture(const Options& o, std::ostream& err) {
  if (o.input.empty()) return StartupPicture();
  std::string error;
  std::optional<Bitmap32> loaded;
  if (o.input == "-") {
    try {
      loaded = DecodeStandardInput(ReadStandardInput());
    } catch (const std::bad_alloc&) {
      error = "standard input is too large for the memory available (" +
              MemoryAmount(AvailableMemory()) + " are available)";
    } catch (const std::exception& e) {
      error = e.what();
    }
  } else {
    loaded = LoadInputPicture(o.input, error, err);
  }
  if (!loaded) err << "quillane-cli: " << ShownName(error) << "\n";
  return loaded;
}

// The bytes of picture in the type OutputTypeFor gives name, made in memory.
std::vector<std::uint8_t> EncodeOutput(const Bitmap32& picture, const std::string& name) {
  codecs::MemorySink sink;
  switch (OutputTypeFor(name)) {
    case OutputType::Jpeg:
      return codecs::EncodeJpeg(picture, 90);
    case OutputType::Png:
      return codecs::EncodePng(picture);
    case OutputType::Bitmap:
      codecs::EncodeBitmap24(picture, sink);
      return std::move(sink.bytes());
    case OutputType::Metafile:
      codecs::EncodeEnhancedMetafile(picture, sink);
      return std::move(sink.bytes());
    case OutputType::Unknown:
      break;
  }
  throw PictureFileError("unknown output type: " + name);
}

// Standard output closed by its reader (a pipe into head): the command ends without a word.
struct OutputClosed {};

// Writes picture to o.output, or as o.format to out when the output is "-". That one is made
// in memory: no file of it exists at any moment, so none can be left behind.
void WriteOutput(const Bitmap32& picture, const Options& o, std::ostream& out) {
  if (o.output != "-") {
    SaveOutputPicture(picture, o.output);
    return;
  }
  const std::vector<std::uint8_t> bytes = EncodeOutput(picture, "x." + o.format);
  errno = 0;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out && errno == EPIPE) throw OutputClosed();
  if (!out) throw PictureFileError("standard output could not be written");
}

// WriteOutput, with a failure written to err as the reason the command failed.
bool WriteOutputOrSay(const Bitmap32& picture, const Options& o, std::ostream& out,
                      std::ostream& err) {
  try {
    WriteOutput(picture, o, out);
    return true;
  } catch (const OutputClosed&) {
    return false;
  } catch (const std::exception& e) {
    err << "quillane-cli: cannot write "
        << (o.output == "-" ? std::string("to standard output") : ShownName(o.output)) << ": "
        << ShownName(e.what()) << "\n";
    return false;
  }
}

// The line a picture command says once its output file is written.
void SayWritten(const Options& o, std::ostream& out, int width, int height) {
  if (o.output != "-")
    out << ShownName(o.output) << ": " << width << " by " << height << " pixels\n";
}

// Whether the output is a JPEG file, which the streamed ways below can write while the rows are
// still being made.
bool JpegOutputFile(const Options& o) {
  return o.output != "-" && OutputTypeFor(o.output) == OutputType::Jpeg;
}

// A JPEG file's bytes saved as SaveJpeg saves them.
void SaveJpegFile(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  codecs::AtomicFile file(path);
  file.Write(bytes.data(), bytes.size());
  file.Commit();
}

// A picture made band by band (its Width, Height and MakeRows(first, count, rows)) written into
// o's JPEG file while its rows are made, on a thread of their own beside the encoder.
template <typename Bands>
void SaveJpegBands(Bands& bands, const Options& o) {
  SaveJpegFile(codecs::EncodeJpegBands(bands.Width(), bands.Height(), 90,
                                       [&](int first, int count, Pixel* const* rows) {
                                         bands.MakeRows(first, count, rows);
                                       }),
               o.output);
}

// The rows of a JPEG file as a row pass reads them: decoded once each, when first asked for,
// into a ring that keeps the last rows decoded; the decoder fills the ring as far ahead as it
// can each time, so that it works on many rows a call. Rows are asked for in an order that
// never goes back further than the ring holds.
class DecodedRowRing {
 public:
  DecodedRowRing(codecs::JpegReader& reader, int rows)
      : reader_(reader),
        rows_(rows),
        pixels_(static_cast<std::size_t>(reader.Width()) * static_cast<std::size_t>(rows)) {}

  // Rows first .. first + count - 1 into in[0 .. count).
  void Rows(int first, int count, const Pixel** in) {
    const int end = first + count;
    if (count > rows_ || first < reader_.NextRow() - rows_ || end > reader_.Height())
      throw std::logic_error("rows asked for out of the ring's order");
    // Rows up to first + rows_ - 1 take the places of rows before first only.
    const int ahead = std::min(reader_.Height(), first + rows_);
    while (reader_.NextRow() < end) {
      constexpr int kAtOnce = 16;
      Pixel* slots[kAtOnce];
      const int next = reader_.NextRow(), wanted = std::min(kAtOnce, ahead - next);
      for (int i = 0; i < wanted; ++i) slots[i] = Slot(next + i);
      reader_.ReadRows(slots, wanted);
    }
    for (int i = 0; i < count; ++i) in[i] = Slot(first + i);
  }

 private:
  Pixel* Slot(int y) {
    return pixels_.data() +
           static_cast<std::size_t>(y % rows_) * static_cast<std::size_t>(reader_.Width());
  }

  codecs::JpegReader& reader_;
  int rows_;
  std::vector<Pixel> pixels_;
};

// Whether the input is a file the loader reads as a JPEG (it goes by the name).
bool JpegInputFile(const Options& o) {
  const std::string key =
      AsciiLower(o.input.size() > 4 ? o.input.substr(o.input.size() - 4) : o.input);
  return !o.input.empty() && o.input != "-" && (key == ".jpg" || key == "jpeg");
}

// convert of a JPEG file into a JPEG file, passed through a band of rows at a time with the
// decoder and the encoder side by side: the same bytes as the whole picture gives, in about the
// time of the slower of the two. The exit status; nothing, with nothing written, for anything
// else and for any failure, which the whole picture's way then meets again and reports in its
// own words.
std::optional<int> ConvertStreamed(const Options& o, std::ostream& out) {
  if (o.command != Command::Convert || !JpegInputFile(o) || !JpegOutputFile(o)) return std::nullopt;
  try {
    const std::optional<codecs::ReencodedJpeg> result =
        codecs::ReencodeJpeg(codecs::ReadWholeFile(o.input), 90);
    if (!result) return std::nullopt;
    SaveJpegFile(result->bytes, o.output);
    SayWritten(o, out, result->width, result->height);
    return kExitOk;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// resize of an upright JPEG file, resampled as its rows are decoded, so that the whole picture
// is never held: the pixels ResizeDocument gives.
class StreamedJpegResize {
 public:
  // Nothing for anything but an upright JPEG file and a size the resize takes (the whole
  // picture's way then reports why); throws on a failure.
  static std::unique_ptr<StreamedJpegResize> Open(const Options& o) {
    if (o.command != Command::Resize || !JpegInputFile(o) || o.width <= 0 || o.height <= 0)
      return nullptr;
    std::unique_ptr<StreamedJpegResize> resize(new StreamedJpegResize(o.input));
    codecs::JpegReader& reader = *resize->reader_;
    if (reader.Orientation() != 1) return nullptr;
    const int width = reader.Width(), height = reader.Height();
    const ResizedSize size =
        SizeForResize(ImageSizeFactors(o.width, o.height, width, height), width, height);
    if (size.result != ResizeResult::Resized) return nullptr;
    CheckMemoryFor(size.width, size.height, "The resized picture");
    resize->width_ = static_cast<int>(size.width);
    resize->height_ = static_cast<int>(size.height);
    resize->sampler_.emplace(width, height, resize->width_, resize->height_);
    resize->ring_.emplace(reader, kBand);
    return resize;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Rows first .. first + count - 1 of the resized picture into rows, from the top.
  void MakeRows(int first, int count, Pixel* const* rows) {
    for (int i = 0; i < count; ++i) {
      const Pixel* source = nullptr;
      ring_->Rows(sampler_->SourceRow(first + i), 1, &source);
      sampler_->Sample(source, rows[i]);
    }
  }

 private:
  static constexpr int kBand = 16;

  explicit StreamedJpegResize(const std::string& input)
      : bytes_(codecs::ReadWholeFile(input)),
        reader_(std::make_unique<codecs::JpegReader>(bytes_)) {}

  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<codecs::JpegReader> reader_;
  std::optional<NearestRowSampler> sampler_;
  int width_ = 0, height_ = 0;
  // The sampler asks for source rows in an order that never goes back.
  std::optional<DecodedRowRing> ring_;
};

// StreamedJpegResize's picture into o's output: into a JPEG file while the rows are made, on a
// thread of their own beside the encoder; into any other output from the resized picture. The
// exit status; nothing for what StreamedJpegResize does not take and for any failure before
// writing, which the whole picture's way then meets again and reports. A failure to write any
// other output is reported as the whole way reports it.
std::optional<int> ResizeStreamed(const Options& o, std::ostream& out, std::ostream& err) {
  std::optional<Bitmap32> resized;
  try {
    const std::unique_ptr<StreamedJpegResize> resize = StreamedJpegResize::Open(o);
    if (!resize) return std::nullopt;
    if (JpegOutputFile(o)) {
      SaveJpegBands(*resize, o);
      SayWritten(o, out, resize->Width(), resize->Height());
      return kExitOk;
    }
    resized = Bitmap32::ForOverwrite(resize->Width(), resize->Height());
    for (int y = 0; y < resized->Height(); ++y) {
      Pixel* row = resized->ScanLine(y);
      resize->MakeRows(y, 1, &row);
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!WriteOutputOrSay(*resized, o, out, err)) return kExitFailed;
  SayWritten(o, out, resized->Width(), resized->Height());
  return kExitOk;
}

// rotate into a JPEG file: the turned rows are made band by band straight into the encoder
// while it runs, so the turned picture is never held whole. The exit status; nothing for
// another output, a picture too small to turn and any failure, which RotateDocument's way then
// meets again and reports.
std::optional<int> RotateStreamed(Bitmap32& picture, const Options& o, std::ostream& out) {
  if (o.command != Command::Rotate || !JpegOutputFile(o)) return std::nullopt;
  try {
    SetAlphaChannel(picture, 255);  // as the document opens it: the trim looks at alpha too
    const std::optional<QuarterTurnRows> turn = QuarterTurnRows::Plan(
        picture, RotationCentre(picture.Width()), RotationCentre(picture.Height()), o.turn);
    if (!turn) return std::nullopt;
    SaveJpegBands(*turn, o);
    SayWritten(o, out, turn->Width(), turn->Height());
    return kExitOk;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// apply of an effect with a row plan to an upright JPEG file: the result made a band at a time
// from the rows decoded just ahead of it, so that neither the picture nor the result is ever
// held whole, and the decoder and the effect work beside the encoder. The pixels RunEffect
// gives, for a one-shot document's source and working picture are one.
class StreamedJpegApply {
 public:
  // Nothing for anything but such an effect and file (the whole picture's way then runs);
  // throws on a failure.
  static std::unique_ptr<StreamedJpegApply> Open(const Options& o) {
    if (o.command != Command::Apply || o.effect == nullptr || !o.effect->rowPlan ||
        !JpegInputFile(o))
      return nullptr;
    std::unique_ptr<StreamedJpegApply> apply(new StreamedJpegApply(o.input));
    const codecs::JpegReader& reader = *apply->reader_;
    if (reader.Orientation() != 1) return nullptr;
    apply->plan_ =
        o.effect->rowPlan(reader.Width(), reader.Height(), EffectSettings(*o.effect, o.params));
    // The encoder asks for 16 rows at a time; a plan that reads beyond a few bands about them
    // is not worth a ring.
    constexpr int kBandRows = 64, kMostReach = 256;
    const RowPlan& plan = apply->plan_;
    if (!plan.make || plan.above < 0 || plan.below < 0 || plan.above + plan.below > kMostReach)
      return nullptr;
    const int rows = kBandRows + plan.above + plan.below;
    apply->in_.resize(static_cast<std::size_t>(rows));
    apply->ring_.emplace(*apply->reader_, rows);
    return apply;
  }

  int Width() const { return reader_->Width(); }
  int Height() const { return reader_->Height(); }

  // Rows first .. first + count - 1 of the result into rows, from the top.
  void MakeRows(int first, int count, Pixel* const* rows) {
    const int from = std::max(0, first - plan_.above);
    const int to = std::min(Height(), first + count + plan_.below);
    if (static_cast<std::size_t>(to - from) > in_.size()) throw std::logic_error("band too tall");
    ring_->Rows(from, to - from, in_.data());
    plan_.make(first, count, in_.data() + (first - from), rows);
  }

 private:
  explicit StreamedJpegApply(const std::string& input)
      : bytes_(codecs::ReadWholeFile(input)),
        reader_(std::make_unique<codecs::JpegReader>(bytes_)) {}

  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<codecs::JpegReader> reader_;
  RowPlan plan_;
  std::vector<const Pixel*> in_;
  std::optional<DecodedRowRing> ring_;
};

// StreamedJpegApply's result into a JPEG file, encoded while its rows are made. The exit status;
// nothing for any other output, what StreamedJpegApply does not take and any failure, which the
// whole picture's way then meets again and reports in its own words.
std::optional<int> ApplyStreamed(const Options& o, std::ostream& out) {
  if (!JpegOutputFile(o)) return std::nullopt;
  try {
    const std::unique_ptr<StreamedJpegApply> apply = StreamedJpegApply::Open(o);
    if (!apply) return std::nullopt;
    SaveJpegBands(*apply, o);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  out << ShownName(o.output) << "\n";
  return kExitOk;
}

int ApplyCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (const std::optional<int> status = ApplyStreamed(o, out)) return *status;
  std::optional<Bitmap32> picture = InputOrBuiltInPicture(o, err);
  if (!picture) return kExitFailed;
  const std::string name = o.input.empty() ? "the built-in picture" : o.input;
  const int width = picture->Width(), height = picture->Height();
  try {
    // Through a document, as the program does it: alpha 255, source in, working out. A
    // one-shot command cannot undo, so it keeps no history.
    PictureDocument document(std::move(*picture), PictureDocument::History::None);
    document.RandomState() = o.seed;
    try {
      RunEffect(document, *o.effect, o.params, false);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      err << "quillane-cli: " << o.effect->cliName << ": " << ShownName(e.what()) << "\n";
      return kExitFailed;
    }
    if (!WriteOutputOrSay(document.Working(), o, out, err)) return kExitFailed;
  } catch (const std::bad_alloc&) {
    err << "quillane-cli: " << o.effect->cliName << ": " << ShownName(name) << " "
        << MemoryNeedText(OperationBytes(width, height)) << "\n";
    return kExitFailed;
  }
  if (o.output != "-") out << ShownName(o.output) << "\n";
  return kExitOk;
}

// rotate, resize and convert: the picture opened as the program opens it (alpha 255), turned or
// resampled as the program does it, and written in the type the output names.
int PictureCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (const std::optional<int> status = ConvertStreamed(o, out)) return *status;
  if (const std::optional<int> status = ResizeStreamed(o, out, err)) return *status;
  std::optional<Bitmap32> picture = InputOrBuiltInPicture(o, err);
  if (!picture) return kExitFailed;
  if (const std::optional<int> status = RotateStreamed(*picture, o, out)) return *status;
  const std::string name = o.input == "-" ? std::string("standard input") : o.input;
  const int width = picture->Width(), height = picture->Height();
  const std::string verb = o.command == Command::Rotate   ? "rotate"
                           : o.command == Command::Resize ? "resize"
                                                          : "convert";
  try {
    PictureDocument document(std::move(*picture), PictureDocument::History::None);
    if (o.command == Command::Rotate && !RotateDocument(document, o.turn)) {
      err << "quillane-cli: rotate: " << ShownName(name) << " (" << width << " by " << height
          << " pixels) is too small to turn\n";
      return kExitFailed;
    }
    if (o.command == Command::Resize) {
      const ResizeResult result = ResizeDocument(document, o.width, o.height);
      if (result == ResizeResult::TooSmall) {
        const SizeFactors f = ImageSizeFactors(o.width, o.height, width, height);
        err << "quillane-cli: resize: " << o.width << " by " << o.height << " would make the "
            << width << " by " << height << " picture " << ResampledSide(width, f.width) << " by "
            << ResampledSide(height, f.height) << " pixels\n";
        return kExitUsage;
      }
      if (result == ResizeResult::TooLarge) {
        err << "quillane-cli: resize: " << o.width << " by " << o.height
            << " pixels is larger than the " << Bitmap32::kMaxPixels
            << " pixels a picture may have\n";
        return kExitUsage;
      }
    }
    if (!WriteOutputOrSay(document.Working(), o, out, err)) return kExitFailed;
    SayWritten(o, out, document.Working().Width(), document.Working().Height());
  } catch (const NotEnoughMemory& e) {
    err << "quillane-cli: " << verb << ": " << ShownName(e.what()) << "\n";
    return kExitFailed;
  } catch (const std::bad_alloc&) {
    err << "quillane-cli: " << verb << ": " << ShownName(name) << " "
        << MemoryNeedText(OperationBytes(width, height)) << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

// Batch progress on a terminal: one line redrawn in place.
class ProgressBar {
 public:
  explicit ProgressBar(std::ostream& err) : err_(err) {}
  ~ProgressBar() { Finish(); }

  void Draw(int index, int count, const std::string& name) {
    constexpr int kWidth = 30;
    const int filled = count > 0 ? (index - 1) * kWidth / count : 0;
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << index << "/"
         << count << " " << ShownName(name) << "\x1b[K" << std::flush;
    drawn_ = true;
  }
  // A line of its own above the bar.
  void Print(const std::string& line) {
    if (drawn_) err_ << "\r\x1b[K";
    err_ << ShownName(line) << "\n" << std::flush;
    drawn_ = false;
  }
  void Finish() {
    if (drawn_) err_ << "\r\x1b[K" << std::flush;
    drawn_ = false;
  }

 private:
  std::ostream& err_;
  bool drawn_ = false;
};

int BatchCommand(const Options& o, std::ostream& out, std::ostream& err, bool terminal) {
  const std::string inputFolder = TrimBlanks(o.input);
  BatchScan scan = ScanBatchFolderTelling(inputFolder);
  if (!scan.error.empty()) {
    err << "quillane-cli: " << ShownName(scan.error) << "\n";
    return kExitFailed;
  }
  BatchJob job{o.input, o.output, std::move(scan.files)};
  PictureDocument document;
  document.RandomState() = o.seed;
  ProgressBar bar(err);

  BatchObserver observer;
  observer.message = [&](const std::string& caption, const std::string& text) {
    bar.Print(caption + ": " + text);
  };
  observer.progress = [&](const BatchProgress& p) {
    const std::string position =
        "picture " + std::to_string(p.index) + " of " + std::to_string(p.count) + ": ";
    switch (p.step) {
      case BatchProgress::Step::Loading:
        if (terminal) bar.Draw(p.index, p.count, p.name);
        break;
      case BatchProgress::Step::Written:
        if (!terminal) bar.Print(position + p.name + " -> " + p.outputPath);
        break;
      case BatchProgress::Step::Skipped:
        bar.Print(position + p.name + " skipped: " + p.reason);
        break;
      default:
        break;
    }
  };
  const BatchResult result = ConvertBatch(document, *o.effect, o.params, job, observer);
  bar.Finish();

  // Entries named like pictures that are no files are skipped pictures too.
  std::vector<BatchSkipped> skipped;
  for (auto& [name, reason] : scan.notFiles) skipped.push_back({name, reason});
  skipped.insert(skipped.end(), result.skipped.begin(), result.skipped.end());
  const auto listSkipped = [&] {
    if (skipped.empty()) return;
    err << "Skipped " << skipped.size() << (skipped.size() == 1 ? " picture:\n" : " pictures:\n");
    for (const BatchSkipped& s : skipped)
      err << "  " << ShownName(s.name) << ": " << ShownName(s.reason) << "\n";
  };
  if (result.end == BatchResult::End::Refused) {
    listSkipped();
    return kExitFailed;
  }
  const std::size_t listed = job.files.size() + scan.notFiles.size();
  if (result.end == BatchResult::End::Stopped)
    err << "quillane-cli: " << ShownName(result.error) << "\n";
  out << "Converted " << result.outputs.size() << " of " << listed
      << (listed == 1 ? " picture" : " pictures") << " into " << ShownName(TrimBlanks(o.output))
      << "\n";
  listSkipped();
  if (result.end == BatchResult::End::Stopped) {
    const std::size_t left = listed - result.outputs.size() - skipped.size();
    err << "Stopped before the end; " << left
        << (left == 1 ? " picture was not converted.\n" : " pictures were not converted.\n");
    return kExitFailed;
  }
  if (!result.AllConverted() || !skipped.empty()) return kExitFailed;
  out << "The batch convert is successful.\n";
  return kExitOk;
}

struct GalleryEntry {
  std::string title;
  std::string file;
};

std::string GalleryHtml(const std::string& sourceName, const GalleryEntry& original,
                        const std::vector<std::pair<std::string, std::vector<GalleryEntry>>>& menus,
                        const std::vector<std::string>& unavailable) {
  auto figure = [](const GalleryEntry& e) {
    const std::string file = HtmlEscape(e.file);
    const std::string title = HtmlEscape(e.title);
    return "<figure><a href=\"" + file + "\"><img src=\"" + file + "\" alt=\"" + title +
           "\"></a><figcaption>" + title + "</figcaption></figure>\n";
  };
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<title>Quillane effects</title>\n<style>\n"
          "body { font-family: sans-serif; margin: 2em; background: #f3f3f0; color: #222; }\n"
          ".sheet { display: flex; flex-wrap: wrap; gap: 1.5em; }\n"
          "figure { margin: 0; padding: 0.6em; background: #fff; "
          "box-shadow: 0 1px 4px rgba(0,0,0,.2); }\n"
          "img { display: block; max-width: 360px; height: auto; }\n"
          "figcaption { margin-top: 0.4em; text-align: center; }\n"
          "</style>\n</head>\n<body>\n<h1>Quillane effects</h1>\n<p>Every effect with its "
          "default settings, applied to "
       << HtmlEscape(sourceName) << ".</p>\n";
  html << "<h2>Original</h2>\n<div class=\"sheet\">\n" << figure(original) << "</div>\n";
  for (const auto& [menu, entries] : menus) {
    if (entries.empty()) continue;
    html << "<h2>" << HtmlEscape(menu) << "</h2>\n<div class=\"sheet\">\n";
    for (const GalleryEntry& e : entries) html << figure(e);
    html << "</div>\n";
  }
  if (!unavailable.empty()) {
    html << "<p>Not yet available: ";
    for (std::size_t i = 0; i < unavailable.size(); ++i)
      html << (i ? ", " : "") << HtmlEscape(unavailable[i]);
    html << ".</p>\n";
  }
  html << "</body>\n</html>\n";
  return html.str();
}

int GalleryCommand(const Options& o, std::ostream& out, std::ostream& err) {
  std::optional<Bitmap32> picture = InputOrBuiltInPicture(o, err);
  if (!picture) return kExitFailed;
  const std::string sourceName =
      o.input.empty() ? "the built-in picture" : fs::path(o.input).filename().string();
  std::error_code ec;
  fs::create_directories(o.output, ec);
  if (!fs::is_directory(o.output)) {
    err << "quillane-cli: cannot create the folder " << ShownName(o.output)
        << (ec ? ": " + ec.message() : std::string()) << "\n";
    return kExitFailed;
  }

  const fs::path folder(o.output);
  PictureDocument document(std::move(*picture), PictureDocument::History::None);
  int status = kExitOk;
  auto write = [&](const Bitmap32& p, const std::string& file) {
    try {
      SavePng(p, (folder / file).string(), LinkAtTarget::Refuse);
      return true;
    } catch (const std::exception& e) {
      err << "quillane-cli: cannot write " << ShownName((folder / file).string()) << ": "
          << ShownName(e.what()) << "\n";
      status = kExitFailed;
      return false;
    }
  };
  if (!write(document.Working(), "original.png")) return kExitFailed;

  std::vector<std::pair<std::string, std::vector<GalleryEntry>>> menus;
  std::vector<std::string> unavailable;
  int written = 0;
  for (EffectMenu menu : kEffectMenus) {
    menus.push_back({DisplayedCaption(MenuCaption(menu)), {}});
    for (const EffectSpec* effect : MenuEffects(menu)) {
      const std::string title = DisplayedCaption(effect->menuEntry);
      if (!effect->routine) {
        unavailable.push_back(title);
        continue;
      }
      const std::string file = effect->cliName + ".png";
      try {
        // Every effect starts from the picture as opened, as it does in the program.
        PictureDocument trial = document;
        RunEffect(trial, *effect, {}, false);
        if (!write(trial.Working(), file)) continue;
      } catch (const std::bad_alloc&) {
        err << "quillane-cli: " << effect->cliName << ": " << ShownName(sourceName) << " "
            << MemoryNeedText(OperationBytes(document.Source().Width(), document.Source().Height()))
            << "\n";
        status = kExitFailed;
        continue;
      } catch (const std::exception& e) {
        err << "quillane-cli: " << effect->cliName << ": " << ShownName(e.what()) << "\n";
        status = kExitFailed;
        continue;
      }
      menus.back().second.push_back({title, file});
      ++written;
    }
  }

  const std::string index = (folder / "index.html").string();
  try {
    SaveTextFile(GalleryHtml(sourceName, {"Original", "original.png"}, menus, unavailable), index,
                 LinkAtTarget::Refuse);
  } catch (const std::exception& e) {
    err << "quillane-cli: cannot write " << ShownName(index) << ": " << ShownName(e.what()) << "\n";
    return kExitFailed;
  }
  out << "Wrote " << written << (written == 1 ? " effect" : " effects") << " and the original into "
      << ShownName(o.output) << "; open " << ShownName(index) << " to see them.\n";
  return status;
}

}  // namespace

std::optional<Bitmap32> LoadInputPicture(const std::string& path, std::string& error,
                                         std::ostream& notices) {
  try {
    std::optional<Bitmap32> picture =
        AsciiLower(fs::path(path).extension().string()) == ".png"
            ? LoadPng(path)
            : LoadPictureFile(path, [&](const std::string& caption, const std::string& text) {
                notices << caption << ": " << text << "\n";
              });
    if (!picture) {
      // Not there, or not reachable: a link loop or a folder that may not be entered is no
      // missing file.
      struct stat info {};
      const int why = ::stat(path.c_str(), &info) == 0 ? 0 : errno;
      error = path + ": " +
              (why == ELOOP ? "a symbolic link loop (" + std::string(std::strerror(why)) + ")"
               : why != 0 && why != ENOENT ? std::string(std::strerror(why))
                                           : std::string("no such file"));
      return std::nullopt;
    }
    if (picture->Width() < 1) {
      error = path + " is not a valid format";
      return std::nullopt;
    }
    return picture;
  } catch (const std::exception& e) {
    error = NamingTheFile(path, e.what());
    return std::nullopt;
  }
}

void SaveOutputPicture(const Bitmap32& picture, const std::string& path) {
  switch (OutputTypeFor(path)) {
    case OutputType::Jpeg:
      SaveJpeg(picture, path, 90);
      return;
    case OutputType::Bitmap:
      SaveBitmap24(picture, path);
      return;
    case OutputType::Metafile:
      SaveMetafile(picture, path);
      return;
    case OutputType::Png:
      SavePng(picture, path);
      return;
    case OutputType::Unknown:
      break;
  }
  throw PictureFileError("unknown output type: " + path);
}

std::string DisplayedCaption(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      shown += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      shown += '&';
      ++i;
    }
  }
  return TrimBlanks(shown);
}

std::string HtmlEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string EffectListText() {
  std::ostringstream text;
  text << "Effects (quillane-cli apply EFFECT [--PARAM VALUE ...]); parameters not given keep "
          "their defaults.\n";
  for (EffectMenu menu : kEffectMenus) {
    text << "\n" << DisplayedCaption(MenuCaption(menu)) << "\n";
    for (const EffectSpec* e : MenuEffects(menu)) {
      text << "  " << e->cliName << "  (" << DisplayedCaption(e->menuEntry) << ")";
      if (!e->routine) {
        text << "  not yet available\n";
        continue;
      }
      text << (e->HasBatchPanel() ? "  batch output NAME-" + e->batchTag + ".jpg"
                                  : std::string("  no batch conversion"))
           << "\n";
      for (const ParamSpec& p : e->params) {
        if (p.kind == ParamKind::Hidden) {
          std::string selectors;
          for (const ParamSpec& s : e->params)
            if (s.selects == p.name) selectors += (selectors.empty() ? "--" : " or --") + s.name;
          text << "      " << p.name << " is not an option of its own: ";
          if (!selectors.empty()) text << "giving " << selectors << " chooses it; ";
          text << DescribeParam(p);
          if (!p.help.empty()) text << " (" << p.help << ")";
          text << "\n";
          continue;
        }
        const std::string description = DescribeParam(p);
        const std::size_t gap = description.find("  ");
        std::string option = "--" + p.name + " " + description.substr(0, gap);
        option.resize(std::max<std::size_t>(option.size() + 1, 23), ' ');
        text << "      " << option << " "
             << (gap == std::string::npos ? "" : description.substr(gap + 2));
        if (!p.help.empty()) text << "; " << p.help;
        text << "\n";
      }
      if (e->params.empty()) text << "      no parameters\n";
    }
  }
  return text.str();
}

int RunCommand(const Options& options, std::ostream& out, std::ostream& err, bool terminal) {
  switch (options.command) {
    case Command::Help:
      out << UsageText();
      return kExitOk;
    case Command::Version:
      out << VersionText() << "\n";
      return kExitOk;
    case Command::List:
      out << EffectListText();
      return kExitOk;
    case Command::Apply:
      return ApplyCommand(options, out, err);
    case Command::Batch:
      return BatchCommand(options, out, err, terminal);
    case Command::Gallery:
      return GalleryCommand(options, out, err);
    case Command::Rotate:
    case Command::Resize:
    case Command::Convert:
      return PictureCommand(options, out, err);
    case Command::Manpage:
      out << ManPageText();
      return kExitOk;
    case Command::Completion:
      out << BashCompletionText();
      return kExitOk;
  }
  return kExitUsage;
}

}  // namespace quillane::cli
