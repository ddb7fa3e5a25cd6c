// JPEG through libjpeg-turbo. libjpeg reports errors through a callback that must not return;
// it longjmps back to whichever of the few functions that call into libjpeg is running (each
// sets its own jump point), and only after that function has left the libjpeg frames does
// anything throw. Objects with destructors live outside the region a longjmp can skip.
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include "codecs/codec_internal.h"
#include "codecs/exif_orientation.h"
#include "imaging/orientation.h"

namespace quillane::codecs {
namespace {

// Far more scans than any encoder writes; a crafted progressive file with thousands of tiny
// scans would otherwise take minutes.
constexpr int kMaxScans = 500;
constexpr JDIMENSION kRowsPerRead = 16;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 64];
  bool headerRead;  // past jpeg_read_header
  bool dataEnded;   // the source ran dry and libjpeg went on with a made-up end marker
  bool allRowsRead;
};

[[noreturn]] void Fail(j_common_ptr cinfo, const char* text) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(err->message, sizeof err->message, "%s", text);
  std::longjmp(err->jump, 1);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Damaged entropy data is refused rather than shown with gray blocks: the decoder's warnings
// that data is corrupt or ended early mean the picture is not all there. The end of the data
// alone is not enough to tell: libjpeg also reaches it looking for the end marker after the
// last scan, which some writers leave out. It is the entropy decoder then finding no more bits
// (a marker where data should be) that shows real loss.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
      if (!err->headerRead) Fail(cinfo, "The JPEG file is truncated (it ends inside its header)");
      // The arithmetic decoder reads on past the data as zeros without a word, so the end of
      // the file before the last row is the only sign of loss it gives.
      if (reinterpret_cast<j_decompress_ptr>(cinfo)->arith_code && !err->allRowsRead)
        Fail(cinfo, "The JPEG file is truncated (premature end of data)");
      err->dataEnded = true;
      break;
    case JWRN_HIT_MARKER:
      Fail(cinfo, err->dataEnded ? "The JPEG file is truncated (premature end of data)"
                                 : "The JPEG file is damaged (corrupt data)");
    case JWRN_EXTRANEOUS_DATA:
      // Stray bytes before the end marker, which some cameras write, follow complete data.
      if (cinfo->err->msg_parm.i[1] == 0xD9) break;
      [[fallthrough]];
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
      if (!err->allRowsRead) Fail(cinfo, "The JPEG file is damaged (corrupt data)");
      break;
    default:
      break;
  }
  cinfo->err->num_warnings++;
}

void OutputMessage(j_common_ptr) {}

// The first EXIF block among the APP1 segments libjpeg kept (XMP packets are APP1 too).
int OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data != nullptr && m->data_length >= 6 &&
        std::memcmp(m->data, "Exif\0\0", 6) == 0)
      return ExifOrientation(Bytes(m->data, m->data_length));
  }
  return 1;
}

// Times each block may be visited by the scans of a progressive file: the usual scan script goes
// over a 4:2:0 picture's blocks about five times, so 32 leaves room for any real encoder while a
// crafted file of hundreds of scans over a large picture (minutes of work from 10 KB) is refused
// before the decoder starts.
constexpr std::uint64_t kMostVisitsPerBlock = 32;
// Visits that cost nothing worth refusing a file for (a few tens of milliseconds).
constexpr std::uint64_t kFreeBlockVisits = std::uint64_t{1} << 20;
// Arithmetic coding can give a block of one flat colour in a small fraction of a bit, so a file
// is only asked for one byte per this many blocks of its first component: a flat picture of
// 16000 by 16000 pixels needs 4 KB, and no photograph comes near.
constexpr std::uint64_t kArithmeticBlocksPerByte = 1024;

// What the scans of a file hold, found by walking its markers: each start of scan names its
// components, and entropy-coded data runs up to the next marker that is not a restart.
struct ScanSurvey {
  int scans = 0;
  std::uint64_t blockVisits = 0;   // blocks of the components each scan names, summed
  std::uint64_t entropyBytes = 0;  // coded data, not counting headers, tables or metadata
};

ScanSurvey SurveyScans(Bytes data, const jpeg_decompress_struct& cinfo) {
  ScanSurvey survey;
  std::size_t at = 2;  // after the start of image
  while (at + 4 <= data.size()) {
    if (data[at] != 0xFF) {  // stray bytes between segments, which libjpeg skips as well
      ++at;
      continue;
    }
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9) break;  // end of image
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    const std::size_t length = std::size_t{data[at + 2]} << 8 | data[at + 3];
    at += 2 + length;
    if (marker != 0xDA || length < 3) continue;
    ++survey.scans;
    const std::size_t header = at - length + 2;  // the component count, after the length
    if (header >= data.size()) break;
    const unsigned count = data[header];
    for (unsigned i = 0; i < count && header + 1 + 2 * i < std::min(at, data.size()); ++i) {
      const int id = data[header + 1 + 2 * i];
      for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        if (comp.component_id == id)
          survey.blockVisits += std::uint64_t{comp.width_in_blocks} * comp.height_in_blocks;
      }
    }
    const std::size_t dataStart = std::min(at, data.size());
    while (at + 1 < data.size() &&
           !(data[at] == 0xFF && data[at + 1] != 0 && (data[at + 1] < 0xD0 || data[at + 1] > 0xD7)))
      ++at;
    at = std::min(at + (at + 1 >= data.size() ? 1 : 0), data.size());
    survey.entropyBytes += at - dataStart;
  }
  return survey;
}

// What makes the file unable to hold the picture its header announces, or "" when it can. Runs
// before anything of the picture's size is allocated. Only coded data counts: metadata such as
// a large profile or thumbnail says nothing about the picture.
std::string EvidenceProblem(Bytes data, const jpeg_decompress_struct& cinfo) {
  const std::string picture = "a picture of " + std::to_string(cinfo.image_width) + " by " +
                              std::to_string(cinfo.image_height) + " pixels";
  const ScanSurvey survey = SurveyScans(data, cinfo);
  const std::uint64_t blocks =
      std::uint64_t{cinfo.comp_info[0].width_in_blocks} * cinfo.comp_info[0].height_in_blocks;
  // Huffman coding spends at least one bit on every block of the first component.
  const std::uint64_t blocksPerByte = cinfo.arith_code ? kArithmeticBlocksPerByte : 8;
  if (survey.entropyBytes < blocks / blocksPerByte) {
    return "The JPEG file is truncated (" + std::to_string(survey.entropyBytes) +
           " bytes of picture data cannot hold " + picture + ")";
  }
  if (!cinfo.progressive_mode) return {};
  std::uint64_t allBlocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    allBlocks +=
        std::uint64_t{cinfo.comp_info[c].width_in_blocks} * cinfo.comp_info[c].height_in_blocks;
  if (survey.scans > kMaxScans ||
      survey.blockVisits > std::max(kFreeBlockVisits, kMostVisitsPerBlock * allBlocks)) {
    return "The JPEG file is damaged (its " + std::to_string(survey.scans) +
           " progressive scans go over " + picture + " more often than any encoder writes)";
  }
  return {};
}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxScans) {
    Fail(cinfo, "The JPEG file has too many progressive scans to be a real picture");
  }
}

void InstallErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
  err.message[0] = '\0';
  err.headerRead = false;
  err.dataEnded = false;
  err.allRowsRead = false;
}

std::uint8_t MulDiv255(unsigned a, unsigned b) {
  return static_cast<std::uint8_t>((a * b * 2 + 255) / 510);
}

struct Decompressor {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  jpeg_progress_mgr progress{};
  bool created = false;
  int orientation = 1;  // from the EXIF block, 1 without one
  bool inks = false;    // CMYK or YCCK, converted row by row
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

// Everything libjpeg touches happens in these functions; each returns false with err.message set
// on failure.

// Reads the header and starts the decoder, or sets sizeProblem (and starts nothing) when the
// picture must be refused.
bool StartDecoder(Decompressor& d, Bytes data, std::int64_t maxPixels, std::string& sizeProblem) {
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  d.progress.progress_monitor = LimitScans;
  d.cinfo.progress = &d.progress;
  jpeg_mem_src(&d.cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&d.cinfo, TRUE);
  d.err.headerRead = true;
  d.orientation = OrientationOf(d.cinfo);

  const std::int64_t width = d.cinfo.image_width;
  const std::int64_t height = d.cinfo.image_height;
  // A file too short for the picture its header announces is refused before a huge picture is
  // allocated and decoded from a few bytes.
  sizeProblem = EvidenceProblem(data, d.cinfo);
  if (!sizeProblem.empty()) return true;
  // A progressive file is decoded into a coefficient buffer of two bytes per sample first.
  // Standing a picture upright across its diagonal copies it once more.
  const int extraBytesPerPixel = (d.cinfo.progressive_mode ? 2 * d.cinfo.num_components : 0) +
                                 (OrientationSwapsSides(d.orientation) ? 4 : 0);
  try {
    CheckPictureSize(width, height, maxPixels, "JPEG", extraBytesPerPixel);
  } catch (const PictureFileError& e) {
    sizeProblem = e.what();
    return true;
  }
  d.inks = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  d.cinfo.out_color_space = d.inks ? JCS_CMYK : JCS_EXT_BGRA;
  d.cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&d.cinfo);
  if (d.cinfo.output_width != d.cinfo.image_width ||
      d.cinfo.output_height != d.cinfo.image_height) {
    Fail(reinterpret_cast<j_common_ptr>(&d.cinfo), "The JPEG decoder changed the picture size");
  }
  return true;
}

// Decodes count rows (at most kRowsPerRead, at most the rows left) into rows; inks holds
// kRowsPerRead rows of four ink bytes for a CMYK or YCCK file. got is how many came.
bool DecodeRows(Decompressor& d, Pixel* const* rows, JDIMENSION count, JSAMPLE* inks,
                JDIMENSION& got) {
  if (setjmp(d.err.jump)) return false;
  const auto w = static_cast<std::size_t>(d.cinfo.output_width);
  JSAMPROW into[kRowsPerRead];
  for (JDIMENSION i = 0; i < count; ++i)
    into[i] = d.inks ? inks + i * w * 4 : reinterpret_cast<JSAMPROW>(rows[i]);
  got = jpeg_read_scanlines(&d.cinfo, into, count);
  if (got == 0) Fail(reinterpret_cast<j_common_ptr>(&d.cinfo), "The JPEG decoder stalled");
  if (d.cinfo.output_scanline == d.cinfo.output_height) {
    // Every row is in; whatever follows the last scan (or a missing end marker) does not
    // matter.
    d.err.allRowsRead = true;
  }
  if (!d.inks) return true;
  // Adobe writers store inverted inks (0 = full ink); everyone else stores plain inks.
  const bool inverted = d.cinfo.saw_Adobe_marker;
  for (JDIMENSION i = 0; i < got; ++i) {
    const JSAMPLE* ink = into[i];
    Pixel* out = rows[i];
    for (std::size_t x = 0; x < w; ++x, ink += 4) {
      unsigned c = ink[0], m = ink[1], y = ink[2], k = ink[3];
      if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
      }
      out[x] = Pixel{MulDiv255(y, k), MulDiv255(m, k), MulDiv255(c, k), 255};
    }
  }
  return true;
}

struct VectorDestination {
  jpeg_destination_mgr pub;
  std::vector<std::uint8_t>* out;
  std::size_t used;
  bool outOfMemory;
};

constexpr std::size_t kDestinationChunk = 1 << 16;

bool Grow(VectorDestination* dest) {
  try {
    dest->out->resize(dest->out->size() + kDestinationChunk);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  if (!Grow(dest)) Fail(reinterpret_cast<j_common_ptr>(cinfo), "Out of memory");
  dest->pub.next_output_byte = dest->out->data();
  dest->pub.free_in_buffer = dest->out->size();
}

boolean EmptyDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  const std::size_t used = dest->out->size();
  if (!Grow(dest)) Fail(reinterpret_cast<j_common_ptr>(cinfo), "Out of memory");
  dest->pub.next_output_byte = dest->out->data() + used;
  dest->pub.free_in_buffer = dest->out->size() - used;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
}

struct Compressor {
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  VectorDestination dest{};
  std::vector<std::uint8_t> out;
  bool created = false;
  ~Compressor() {
    if (created) jpeg_destroy_compress(&cinfo);
  }
};

bool StartEncoder(Compressor& c, int width, int height, int quality) {
  if (setjmp(c.err.jump)) return false;
  jpeg_create_compress(&c.cinfo);
  c.created = true;
  c.dest.pub.init_destination = InitDestination;
  c.dest.pub.empty_output_buffer = EmptyDestination;
  c.dest.pub.term_destination = TermDestination;
  c.dest.out = &c.out;
  c.cinfo.dest = &c.dest.pub;
  c.cinfo.image_width = static_cast<JDIMENSION>(width);
  c.cinfo.image_height = static_cast<JDIMENSION>(height);
  c.cinfo.input_components = 4;
  c.cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&c.cinfo);
  jpeg_set_quality(&c.cinfo, quality, TRUE);
  jpeg_start_compress(&c.cinfo, TRUE);
  return true;
}

bool EncodeRows(Compressor& c, const Pixel* const* rows, JDIMENSION count) {
  if (setjmp(c.err.jump)) return false;
  JSAMPROW from[kRowsPerRead];
  // libjpeg only reads input rows; its interface just lacks the const.
  for (JDIMENSION i = 0; i < count; ++i)
    from[i] = reinterpret_cast<JSAMPROW>(const_cast<Pixel*>(rows[i]));
  jpeg_write_scanlines(&c.cinfo, from, count);
  return true;
}

bool FinishEncoder(Compressor& c) {
  if (setjmp(c.err.jump)) return false;
  jpeg_finish_compress(&c.cinfo);
  return true;
}

}  // namespace

struct JpegReader::State {
  Decompressor d;
  std::vector<JSAMPLE> inks;
};

JpegReader::JpegReader(Bytes data, std::int64_t maxPixels) : state_(std::make_unique<State>()) {
  if (data.empty()) throw PictureFileError("The JPEG file is empty");
  Decompressor& d = state_->d;
  InstallErrorManager(d.err);
  d.cinfo.err = &d.err.pub;
  std::string sizeProblem;
  if (!StartDecoder(d, data, maxPixels, sizeProblem)) {
    throw PictureFileError(std::string("Cannot read the JPEG picture: ") + d.err.message);
  }
  if (!sizeProblem.empty()) throw PictureFileError(sizeProblem);
  if (d.inks) state_->inks.resize(static_cast<std::size_t>(Width()) * 4 * kRowsPerRead);
}

JpegReader::~JpegReader() = default;

int JpegReader::Width() const {
  return static_cast<int>(state_->d.cinfo.output_width);
}

int JpegReader::Height() const {
  return static_cast<int>(state_->d.cinfo.output_height);
}

int JpegReader::Orientation() const {
  return state_->d.orientation;
}

int JpegReader::NextRow() const {
  return static_cast<int>(state_->d.cinfo.output_scanline);
}

int JpegReader::ReadRows(Pixel* const* rows, int count) {
  Decompressor& d = state_->d;
  const JDIMENSION wanted =
      std::min<JDIMENSION>({static_cast<JDIMENSION>(std::max(count, 0)), kRowsPerRead,
                            d.cinfo.output_height - d.cinfo.output_scanline});
  if (wanted == 0) return 0;
  JDIMENSION got = 0;
  if (!DecodeRows(d, rows, wanted, state_->inks.data(), got)) {
    throw PictureFileError(std::string("Cannot read the JPEG picture: ") + d.err.message);
  }
  return static_cast<int>(got);
}

Bitmap32 DecodeJpeg(Bytes data, std::int64_t maxPixels) {
  JpegReader reader(data, maxPixels);
  // Every row is written below, so the picture is not cleared first: a pass over the whole
  // picture saved.
  Bitmap32 result = Bitmap32::ForOverwrite(reader.Width(), reader.Height());
  Pixel* rows[kRowsPerRead];
  while (reader.NextRow() < reader.Height()) {
    const int first = reader.NextRow();
    const int count = std::min(static_cast<int>(kRowsPerRead), reader.Height() - first);
    for (int i = 0; i < count; ++i) rows[i] = result.ScanLine(first + i);
    reader.ReadRows(rows, count);
  }
  return UprightPicture(std::move(result), reader.Orientation());
}

struct JpegWriter::State {
  Compressor c;
};

JpegWriter::JpegWriter(int width, int height, int quality) : state_(std::make_unique<State>()) {
  if (width <= 0 || height <= 0) throw PictureFileError("There is no picture to save");
  if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
    throw PictureFileError("The picture is too large for a JPEG file (at most " +
                           std::to_string(JPEG_MAX_DIMENSION) + " pixels a side)");
  }
  Compressor& c = state_->c;
  InstallErrorManager(c.err);
  c.cinfo.err = &c.err.pub;
  if (!StartEncoder(c, width, height, std::clamp(quality, 1, 100))) {
    throw PictureFileError(std::string("Cannot write the JPEG picture: ") + c.err.message);
  }
}

JpegWriter::~JpegWriter() = default;

void JpegWriter::WriteRows(const Pixel* const* rows, int count) {
  Compressor& c = state_->c;
  for (int done = 0; done < count;) {
    const auto n = static_cast<JDIMENSION>(std::min(count - done, static_cast<int>(kRowsPerRead)));
    if (!EncodeRows(c, rows + done, n)) {
      throw PictureFileError(std::string("Cannot write the JPEG picture: ") + c.err.message);
    }
    done += static_cast<int>(n);
  }
}

std::vector<std::uint8_t> JpegWriter::Finish() {
  Compressor& c = state_->c;
  if (!FinishEncoder(c)) {
    throw PictureFileError(std::string("Cannot write the JPEG picture: ") + c.err.message);
  }
  return std::move(c.out);
}

std::vector<std::uint8_t> EncodeJpeg(const Bitmap32& picture, int quality) {
  if (picture.Empty()) throw PictureFileError("There is no picture to save");
  JpegWriter writer(picture.Width(), picture.Height(), quality);
  const Pixel* rows[kRowsPerRead];
  for (int first = 0; first < picture.Height(); first += static_cast<int>(kRowsPerRead)) {
    const int count = std::min(static_cast<int>(kRowsPerRead), picture.Height() - first);
    for (int i = 0; i < count; ++i) rows[i] = picture.ScanLine(first + i);
    writer.WriteRows(rows, count);
  }
  return writer.Finish();
}

namespace {

// The bands passed from the thread that makes them to the encoder: enough that neither waits
// on the other's uneven pace, few enough to stay in the caches.
constexpr int kBandsInFlight = 4;

// Bands of rows handed from the making thread to the encoding one, in order.
class BandQueue {
 public:
  BandQueue(int width, int height) : width_(static_cast<std::size_t>(width)), height_(height) {
    for (auto& band : bands_) band.resize(width_ * kRowsPerRead);
  }

  // The making side: every band in turn, until the end, a failure or Stop.
  void Make(const BandMaker& make) {
    try {
      for (int band = 0; band * static_cast<int>(kRowsPerRead) < height_; ++band) {
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stopped_ || band - taken_ < kBandsInFlight; });
          if (stopped_) return;
        }
        Pixel* rows[kRowsPerRead];
        make(band * static_cast<int>(kRowsPerRead), Rows(band, rows), rows);
        const std::lock_guard lock(mutex_);
        ++made_;
        changed_.notify_all();
      }
    } catch (...) {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      changed_.notify_all();
    }
  }

  // The encoding side: the rows of band once made, and how many; rethrows the maker's failure.
  int Take(int band, Pixel** rows) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return failure_ || made_ > band; });
      if (made_ <= band) std::rethrow_exception(failure_);
    }
    return Rows(band, rows);
  }

  // The encoder is done with band: its buffer may take a later one.
  void Release(int band) {
    const std::lock_guard lock(mutex_);
    taken_ = band + 1;
    changed_.notify_all();
  }

  void Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  // Points rows at band's buffer; returns how many rows the band has.
  int Rows(int band, Pixel** rows) {
    const int count =
        std::min(static_cast<int>(kRowsPerRead), height_ - band * static_cast<int>(kRowsPerRead));
    std::vector<Pixel>& pixels = bands_[static_cast<std::size_t>(band % kBandsInFlight)];
    for (int i = 0; i < count; ++i) rows[i] = pixels.data() + static_cast<std::size_t>(i) * width_;
    return count;
  }

  const std::size_t width_;
  const int height_;
  std::vector<Pixel> bands_[kBandsInFlight];
  std::mutex mutex_;
  std::condition_variable changed_;
  int made_ = 0;   // bands made so far
  int taken_ = 0;  // bands the encoder is done with
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace

std::vector<std::uint8_t> EncodeJpegBands(int width, int height, int quality,
                                          const BandMaker& make) {
  JpegWriter writer(width, height, quality);
  BandQueue queue(width, height);
  std::thread maker([&] { queue.Make(make); });
  try {
    Pixel* rows[kRowsPerRead];
    for (int band = 0; band * static_cast<int>(kRowsPerRead) < height; ++band) {
      writer.WriteRows(rows, queue.Take(band, rows));
      queue.Release(band);
    }
  } catch (...) {
    queue.Stop();
    maker.join();
    throw;
  }
  maker.join();
  return writer.Finish();
}

std::optional<ReencodedJpeg> ReencodeJpeg(Bytes data, int quality, std::int64_t maxPixels) {
  JpegReader reader(data, maxPixels);
  if (reader.Orientation() != 1) return std::nullopt;
  const int width = reader.Width(), height = reader.Height();
  std::vector<std::uint8_t> bytes =
      EncodeJpegBands(width, height, quality, [&](int, int count, Pixel* const* rows) {
        for (int done = 0; done < count;) done += reader.ReadRows(rows + done, count - done);
      });
  return ReencodedJpeg{std::move(bytes), width, height};
}

}  // namespace quillane::codecs
