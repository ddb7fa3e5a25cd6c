// JPEG decoding of baseline, progressive, gray and ink files, and refusal of broken ones. Photos
// tagged with an EXIF orientation open upright; damaged EXIF blocks cost nothing.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "codecs/picture_file.h"
#include "tests/codecs/test_support.h"

namespace quillane::testing {
namespace {

using codecs::DecodeJpeg;
using codecs::EncodeJpeg;

struct JpegOptions {
  J_COLOR_SPACE input = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
  J_COLOR_SPACE stored = JCS_YCbCr;
  bool progressive = false;
  int lumaH = 2, lumaV = 2;  // sampling factors of the first component
  int restartRows = 0;
  int quality = 95;
  bool arithmetic = false;
  std::vector<jpeg_scan_info> scans;  // a scan script of one's own (progressive)
};

// Encodes width x height samples given per pixel by sample(x, y, channel).
template <typename Sample>
std::vector<std::uint8_t> WriteJpeg(int width, int height, const JpegOptions& options,
                                    Sample sample) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.in_color_space = options.input;
  cinfo.input_components = options.input == JCS_GRAYSCALE ? 1 : options.input == JCS_CMYK ? 4 : 3;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, options.stored);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  for (int c = 0; c < cinfo.num_components && cinfo.num_components > 1; ++c) {
    const bool full = c == 0 || c == 3;  // luma, or the black of YCCK
    cinfo.comp_info[c].h_samp_factor = full ? options.lumaH : 1;
    cinfo.comp_info[c].v_samp_factor = full ? options.lumaV : 1;
  }
  cinfo.restart_in_rows = options.restartRows;
  if (options.progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = options.arithmetic;
  if (!options.scans.empty()) {
    cinfo.scan_info = options.scans.data();
    cinfo.num_scans = static_cast<int>(options.scans.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  const int n = cinfo.input_components;
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width * n));
  for (JSAMPROW rows[1] = {row.data()}; cinfo.next_scanline < cinfo.image_height;) {
    for (int i = 0; i < width * n; ++i)
      row[i] = static_cast<JSAMPLE>(sample(i / n, static_cast<int>(cinfo.next_scanline), i % n));
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

// Four flat quadrants: red, green, blue, white (left to right, top to bottom).
Pixel Quadrant(int x, int y, int width, int height) {
  const bool right = x >= width / 2, bottom = y >= height / 2;
  if (!bottom) return right ? kGreen : kRed;
  return right ? kWhite : kBlue;
}

int RgbQuadrant(int x, int y, int c, int w, int h) {
  const Pixel p = Quadrant(x, y, w, h);
  return c == 0 ? p.r : c == 1 ? p.g : p.b;
}

// Checks the middle of each quadrant, away from the blurred edges.
void ExpectQuadrants(const Bitmap32& picture, int tolerance) {
  const int w = picture.Width(), h = picture.Height();
  for (const auto& [x, y] :
       {std::pair{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}}) {
    const Pixel want = Quadrant(x, y, w, h), got = picture.At(x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << x << "," << y;
    EXPECT_EQ(got.a, 255);
  }
}

TEST(JpegDecoder, ReadsBaselineAndProgressiveFiles) {
  constexpr int w = 64, h = 48;
  const auto rgb = [](int x, int y, int c) { return RgbQuadrant(x, y, c, w, h); };
  // Progressive files are sized with their coefficient buffer; the other samplings, restart
  // intervals and stored colour spaces are libjpeg's own business.
  const JpegOptions kinds[] = {
      {}, {.progressive = true}, {.progressive = true, .lumaH = 1, .lumaV = 2, .restartRows = 2}};
  for (const JpegOptions& options : kinds) {
    const Bitmap32 picture = DecodeJpeg(WriteJpeg(w, h, options, rgb));
    ASSERT_EQ(picture.Width(), w);
    ASSERT_EQ(picture.Height(), h);
    ExpectQuadrants(picture, 6);
  }
}

TEST(JpegDecoder, GrayscaleGivesEqualChannels) {
  const Bitmap32 picture =
      DecodeJpeg(WriteJpeg(64, 8, {.input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE},
                           [](int x, int, int) { return x * 4; }));
  for (int x = 0; x < 64; ++x) {
    const Pixel p = picture.At(x, 3);
    EXPECT_EQ(p, (Pixel{p.r, p.r, p.r, 255})) << x;
    EXPECT_NEAR(p.r, x * 4, 3);
  }
}

// Adobe's CMYK files store inverted inks (255 = no ink); they must not come out as a negative.
TEST(JpegDecoder, AdobeCmykAndYcckGiveTrueColours) {
  constexpr int w = 32, h = 32;
  const auto inks = [](int x, int y, int c) {
    const Pixel p = Quadrant(x, y, w, h);
    // Plain inks for the quadrant colour with no black, stored inverted.
    const int ink[4] = {255 - p.r, 255 - p.g, 255 - p.b, 0};
    return 255 - ink[c];
  };
  for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
    const std::vector<std::uint8_t> file =
        WriteJpeg(w, h, {.input = JCS_CMYK, .stored = stored, .lumaH = 1, .lumaV = 1}, inks);
    ExpectQuadrants(DecodeJpeg(file), 8);
  }
  // Black ink alone darkens every colour.
  const auto halfBlack = [](int, int, int c) { return c == 3 ? 255 - 128 : 255; };
  const Pixel gray =
      DecodeJpeg(WriteJpeg(16, 16, {.input = JCS_CMYK, .stored = JCS_CMYK, .lumaH = 1, .lumaV = 1},
                           halfBlack))
          .At(8, 8);
  for (const int level : {gray.r, gray.g, gray.b}) EXPECT_NEAR(level, 127, 3);
}

// Finds the start-of-frame segment and rewrites the size it declares.
std::vector<std::uint8_t> WithFrameSize(std::vector<std::uint8_t> file, unsigned width,
                                        unsigned height) {
  for (std::size_t i = 2; i + 9 < file.size(); ++i) {
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2 || file[i + 1] == 0xC9 ||
                            file[i + 1] == 0xCA)) {
      file[i + 5] = static_cast<std::uint8_t>(height >> 8);
      file[i + 6] = static_cast<std::uint8_t>(height);
      file[i + 7] = static_cast<std::uint8_t>(width >> 8);
      file[i + 8] = static_cast<std::uint8_t>(width);
      return file;
    }
  }
  ADD_FAILURE() << "no frame header";
  return file;
}

// Beyond the limit, empty, cut short, not a JPEG, or (once taking gigabytes and half a minute, or
// filled with gray) announcing far more than the file holds, or a scan broken off by a marker.
TEST(JpegDecoder, RefusesHugeEmptyShortAndBrokenFiles) {
  const auto rgb = [](int x, int y, int c) { return (x * 7 + y * 3 + c * 50) & 255; };
  const std::vector<std::uint8_t> file = WriteJpeg(64, 64, {}, rgb);
  std::vector<std::uint8_t> broken(file.begin(), file.begin() + file.size() / 2);
  broken.insert(broken.end(), {0xFF, 0xD9});
  const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
      {WithFrameSize(file, 65000, 65000), "65000 by 65000"},
      {WithFrameSize(file, 0, 16), "Empty JPEG image"},
      {WithFrameSize(file, 16, 0), "Empty JPEG image"},
      {WithFrameSize(file, 6000, 6000), "cannot hold a picture of 6000 by 6000"},
      {WithFrameSize(WriteJpeg(64, 64, {.progressive = true}, rgb), 6000, 6000), "cannot hold"},
      {broken, "damaged (corrupt data)"},
      {{}, "empty"},
      {{file.begin(), file.begin() + 2}, "truncated"},
      {{file.begin(), file.begin() + 100}, "truncated"},
      {{file.begin(), file.end() - 40}, "truncated"},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, "Not a JPEG file"}};
  for (const auto& [bytes, reason] : cases) {
    const std::string error = ErrorOf([&] { DecodeJpeg(bytes); });
    EXPECT_TRUE(Contains(error, reason)) << reason << ": " << error;
  }
  // A file missing only its end marker, or with stray bytes before it, holds the whole picture.
  EXPECT_EQ(DecodeJpeg({file.begin(), file.end() - 2}).Width(), 64);
  std::vector<std::uint8_t> stray(file.begin(), file.end() - 2);
  stray.insert(stray.end(), {0, 0, 0, 0xFF, 0xD9});
  EXPECT_EQ(DecodeJpeg(stray).Width(), 64);
  // The limit is the one given: 64 x 64 is refused at 4095 pixels, read at 4096.
  EXPECT_THROW(DecodeJpeg(file, 4095), PictureFileError);
  EXPECT_EQ(DecodeJpeg(file, 4096).Width(), 64);
}

// The JPEG file with segments put straight after its start marker.
std::vector<std::uint8_t> WithSegments(std::vector<std::uint8_t> jpeg,
                                       const std::vector<std::vector<std::uint8_t>>& segments) {
  for (auto it = segments.rbegin(); it != segments.rend(); ++it)
    jpeg.insert(jpeg.begin() + 2, it->begin(), it->end());
  return jpeg;
}

// A segment of marker and size bytes of zeros.
std::vector<std::uint8_t> Segment(std::uint8_t marker, std::size_t size) {
  std::vector<std::uint8_t> segment = {0xFF, marker, static_cast<std::uint8_t>((size + 2) >> 8),
                                       static_cast<std::uint8_t>(size + 2)};
  segment.resize(4 + size, 0);
  return segment;
}

// Arithmetic coding can hold a flat block in a sliver of a bit, so the one-bit-a-block rule of
// Huffman coding never applied to it, and a 139-byte file opened as 16000 x 16000 pixels; a
// progressive file of hundreds of scans took minutes. Each is refused before anything large is
// allocated; real arithmetic and progressive files still open.
class JpegEvidence : public TempFolder {};

TEST_F(JpegEvidence, ArithmeticAndManyScannedFilesMustHoldTheirPicture) {
  const auto flat = [](int, int, int c) { return 60 * c + 20; };
  const auto rgb = [](int x, int y, int c) { return (x * 7 + y * 3 + c * 50) & 255; };
  // Every coefficient its own scan, for each of three components: 190 scans, 64 visits a block.
  std::vector<jpeg_scan_info> manyScans = {{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
  for (int c = 0; c < 3; ++c)
    for (int k = 1; k < 64; ++k) manyScans.push_back({1, {c, 0, 0, 0}, k, k, 0, 0});
  const JpegOptions arithmetic{.arithmetic = true};
  const JpegOptions progressiveArithmetic{.progressive = true, .arithmetic = true};
  const std::vector<std::uint8_t> arithmeticFile = WriteJpeg(64, 64, arithmetic, rgb);
  const auto huge = WithFrameSize(WriteJpeg(16, 16, arithmetic, flat), 16000, 16000);
  const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
      {huge, "cannot hold"},
      // Metadata is no picture data: a large profile or thumbnail makes no difference.
      {WithSegments(huge, {Segment(0xE2, 60'000)}), "cannot hold"},
      {WithSegments(WithFrameSize(WriteJpeg(16, 16, {}, flat), 4000, 4000),
                    {Segment(0xE1, 60'000)}),
       "cannot hold"},
      {WithFrameSize(WriteJpeg(16, 16, progressiveArithmetic, flat), 16384, 16384), "cannot hold"},
      {WriteJpeg(1024, 1024, {.progressive = true, .arithmetic = true, .scans = manyScans}, flat),
       "190 progressive scans"},
      {WriteJpeg(1024, 1024, {.progressive = true, .scans = manyScans}, flat),
       "190 progressive scans"},
      {{arithmeticFile.begin(), arithmeticFile.end() - 60}, "truncated"},
  };
  for (const auto& [bytes, reason] : cases) {
    WriteBytes(Path("crafted.jpg"), bytes);
    const std::string error = ErrorOf([&] { LoadPictureFile(Path("crafted.jpg")); });
    EXPECT_TRUE(Contains(error, reason)) << reason << " (" << bytes.size() << " bytes): " << error;
  }
  // On a small picture so many scans cost nothing, and the file opens.
  EXPECT_EQ(
      DecodeJpeg(WriteJpeg(256, 256, {.progressive = true, .scans = manyScans}, flat)).Width(),
      256);
  for (const JpegOptions& options : {arithmetic, progressiveArithmetic}) {
    const Bitmap32 picture = DecodeJpeg(WriteJpeg(64, 64, options, rgb));
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_NEAR(picture.At(10, 20).r, rgb(10, 20, 0), 8);
  }
}

// Running out of memory ended the program; now the header is checked against what is left.
TEST(JpegDecoder, PictureBeyondTheAvailableMemorySaysWhatItNeeds) {
  QUILLANE_SKIP_UNDER_ADDRESS_LIMIT();
  auto big = WithFrameSize(WriteJpeg(16, 16, {}, [](int, int, int) { return 9; }), 7000, 7000);
  // As much coded data as a picture of so many blocks needs at least.
  big.insert(big.end() - 2, 100'000, 0);
  EXPECT_EXIT(
      {
        LimitAddressSpaceGrowth(std::uint64_t{300} << 20);
        std::fputs(ErrorOf([&] { DecodeJpeg(big); }).c_str(), stderr);
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(1), "7000 by 7000 pixels needs 748 MB; [0-9]+ MB are available");
}

TEST(JpegEncoder, WritesBaselineColourQuality90With420Sampling) {
  const Bitmap32 picture = PatternPicture(96, 64);
  const std::vector<std::uint8_t> file = codecs::EncodeJpeg(picture, 90);
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), file.size());
  jpeg_read_header(&cinfo, TRUE);
  // Not progressive, colour in YCbCr, luma sampled twice as often as colour both ways.
  EXPECT_EQ(std::tuple(cinfo.progressive_mode, cinfo.jpeg_color_space, cinfo.num_components,
                       cinfo.comp_info[0].h_samp_factor, cinfo.comp_info[0].v_samp_factor,
                       cinfo.comp_info[1].h_samp_factor, cinfo.comp_info[2].v_samp_factor),
            std::tuple(FALSE, JCS_YCbCr, 3, 2, 2, 1, 1));
  // The quality-90 luminance table starts with Round(16 * 20 / 100) = 3.
  ASSERT_NE(cinfo.quant_tbl_ptrs[0], nullptr);
  EXPECT_EQ(cinfo.quant_tbl_ptrs[0]->quantval[0], 3);
  jpeg_destroy_decompress(&cinfo);
  // A baseline frame marker (SOF0), not an extended or arithmetic one.
  const std::uint8_t sof0[] = {0xFF, 0xC0};
  EXPECT_NE(std::search(file.begin(), file.end(), sof0, sof0 + 2), file.end());
}

// An APP1 segment holding a TIFF block whose first directory has the given entries (tag,
// type, count, value or offset), in either byte order.
struct Entry {
  unsigned tag, type;
  std::uint32_t count, value;
};
std::vector<std::uint8_t> ExifSegment(const std::vector<Entry>& entries, bool bigEndian = false,
                                      std::uint32_t ifdOffset = 8) {
  // Fields of 2 or 4 bytes; a lone short sits in the first two bytes of its value field.
  std::vector<std::pair<std::uint32_t, int>> fields = {
      {42, 2}, {ifdOffset, 4}, {static_cast<std::uint32_t>(entries.size()), 2}};
  for (const Entry& e : entries) {
    const bool lone = e.type == 3 && e.count == 1;
    fields.insert(fields.end(), {{e.tag, 2}, {e.type, 2}, {e.count, 4}, {e.value, lone ? 2 : 4}});
    if (lone) fields.push_back({0, 2});
  }
  fields.push_back({0, 4});
  ByteWriter segment;
  segment.Text(std::string("\xFF\xE1\0\0Exif\0\0", 10) + (bigEndian ? "MM" : "II"));
  for (const auto& [v, size] : fields)
    for (int i = 0; i < size; ++i) segment.U8(v >> 8 * (bigEndian ? size - 1 - i : i));
  segment.bytes[3] = static_cast<std::uint8_t>(segment.Size() - 2);  // the length, big-endian
  return segment.bytes;
}

std::vector<std::uint8_t> Orientation(unsigned value, bool bigEndian = false) {
  return ExifSegment({{0x0112, 3, 1, value}}, bigEndian);
}

// Flat gray 8 by 8 blocks on the JPEG block grid, each a level of its own: every block decodes
// to the same pixels wherever it lies and whichever way the picture is stored, so the stored
// forms of one scene decode to exactly that scene's pixels.
Bitmap32 Blocks(int blocksAcross, int blocksDown) {
  Bitmap32 picture(8 * blocksAcross, 8 * blocksDown);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const auto level = static_cast<std::uint8_t>(20 + 11 * ((x / 8) + blocksAcross * (y / 8)));
      picture.At(x, y) = Pixel{level, level, level, 255};
    }
  return picture;
}

// How a camera stores the upright scene under each tag: row 0 and column 0 of the stored
// pixels show the sides of the scene the tag names.
Bitmap32 StoredAs(const Bitmap32& scene, int orientation) {
  const int w = scene.Width(), h = scene.Height();
  const bool swaps = orientation >= 5;
  Bitmap32 stored(swaps ? h : w, swaps ? w : h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::pair<int, int> at[9] = {
          {x, y}, {x, y},         {w - 1 - x, y},         {w - 1 - x, h - 1 - y}, {x, h - 1 - y},
          {y, x}, {y, w - 1 - x}, {h - 1 - y, w - 1 - x}, {h - 1 - y, x}};
      stored.At(at[orientation].first, at[orientation].second) = scene.At(x, y);
    }
  return stored;
}

TEST(JpegOrientation, AllEightTagsGiveTheSameUprightPixels) {
  const Bitmap32 scene = Blocks(5, 3);
  const Bitmap32 untagged = DecodeJpeg(EncodeJpeg(scene, 90));
  ASSERT_EQ(untagged.Width(), 40);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::vector<std::uint8_t> stored = EncodeJpeg(StoredAs(scene, orientation), 90);
    for (bool bigEndian : {false, true}) {
      const std::vector<std::uint8_t> tagged =
          WithSegments(stored, {Orientation(orientation, bigEndian)});
      EXPECT_EQ(DecodeJpeg(tagged), untagged)
          << "orientation " << orientation << (bigEndian ? " big-endian" : "");
      // Rows passed through band by band come as stored: only an upright file may take that way.
      EXPECT_EQ(codecs::ReencodeJpeg(tagged, 90).has_value(), orientation == 1) << orientation;
    }
  }
}

// Broken, lying or foreign blocks are passed over: the picture opens as stored.
TEST(JpegOrientation, UnusableExifBlocksLeaveThePictureAsStored) {
  const std::vector<std::uint8_t> plain = EncodeJpeg(PatternPicture(24, 16), 90);
  const Bitmap32 asStored = DecodeJpeg(plain);
  std::vector<std::uint8_t> cut = Orientation(6);
  cut.resize(14);
  cut[3] = 12;  // the segment's own length agrees with the cut
  std::vector<std::uint8_t> xmp = {0xFF, 0xE1, 0, 8, 'h', 't', 't', 'p', ':', '/'};
  const std::vector<std::vector<std::vector<std::uint8_t>>> cases = {
      {Orientation(0)},
      {Orientation(9)},
      {Orientation(0xFFFF)},
      {ExifSegment({{0x0112, 4, 1, 6}})},                     // a long, not a short
      {ExifSegment({{0x0112, 3, 1, 6}}, false, 0xFFFFFF00)},  // directory far beyond the end
      {ExifSegment({{0x0112, 3, 1000000, 8}})},               // a count with nothing behind it
      {cut},
      {xmp},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(DecodeJpeg(WithSegments(plain, cases[i])), asStored) << "case " << i;
  }
  // Only the EXIF block counts, not an APP1 segment before it.
  const Bitmap32 turned = DecodeJpeg(WithSegments(plain, {xmp, Orientation(8)}));
  EXPECT_EQ(turned.Width(), 16);
  EXPECT_EQ(turned.At(0, 0), asStored.At(23, 0));
}

// The band-by-band re-encode gives the bytes the whole picture gives, for every kind of file and
// for sizes that are not whole bands (more bands than are in flight at once among them), and a
// file broken off in its data fails as the decoder does, on whichever thread meets it.
TEST(JpegReencode, GivesTheWholePicturesBytesAndFailsAsItDoes) {
  const auto samples = [](int x, int y, int c) { return (x * 7 + y * 13 + c * 50) & 255; };
  const struct {
    int w, h;
    JpegOptions options;
  } kinds[] = {{1, 1, {}},
               {37, 15, {}},
               {40, 16 * 9 + 5, {}},
               {50, 70, {.progressive = true}},
               {33, 40, {.input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE}},
               {24, 20, {.input = JCS_CMYK, .stored = JCS_YCCK, .lumaH = 1, .lumaV = 1}}};
  for (const auto& kind : kinds) {
    const std::vector<std::uint8_t> file = WriteJpeg(kind.w, kind.h, kind.options, samples);
    const std::optional<codecs::ReencodedJpeg> reencoded = codecs::ReencodeJpeg(file, 90);
    ASSERT_TRUE(reencoded) << kind.w << " x " << kind.h;
    EXPECT_EQ(reencoded->bytes, codecs::EncodeJpeg(DecodeJpeg(file), 90)) << kind.w;
    EXPECT_EQ(std::pair(reencoded->width, reencoded->height), std::pair(kind.w, kind.h));
  }
  const std::vector<std::uint8_t> file = WriteJpeg(64, 16 * 20, {}, samples);
  std::vector<std::uint8_t> broken(file.begin(), file.begin() + file.size() * 3 / 4);
  broken.insert(broken.end(), {0xFF, 0xD9});
  const std::string error = ErrorOf([&] { codecs::ReencodeJpeg(broken, 90); });
  EXPECT_EQ(error, ErrorOf([&] { DecodeJpeg(broken); }));
  EXPECT_TRUE(Contains(error, "damaged (corrupt data)")) << error;
  EXPECT_THROW(codecs::ReencodeJpeg(file, 90, 64 * 16 * 20 - 1), PictureFileError);
}

}  // namespace
}  // namespace quillane::testing
