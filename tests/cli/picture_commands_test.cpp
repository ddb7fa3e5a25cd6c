// quillane-cli rotate, resize and convert, run as built on real files and checked against the
// routines run here.
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "codecs/codec_internal.h"
#include "codecs/picture_file.h"
#include "document/reshape.h"
#include "tests/cli/cli_run.h"
#include "tests/imaging/random_picture.h"

namespace quillane {
namespace {

// Each test gets in.bmp, a 521 by 346 random picture, and thin.bmp, a 2 by 1 picture, in its own
// fresh folder; opened_ is the picture the commands are checked against.
class PictureCommands : public CliRun {
 protected:
  void SetUp() override {
    CliRun::SetUp();
    opened_ = RandomPicture(521, 346, 5);
    SetAlphaChannel(opened_, 255);  // as the program opens the bitmap
    SaveBitmap24(opened_, Path("in.bmp"));
    // Only the rotate refusal uses this; a 2 by 1 picture is too small to turn.
    SaveBitmap24(Bitmap32(2, 1), Path("thin.bmp"));
  }

  Bitmap32 opened_;
};

// Each case's PNG output must match its expected bitmap pixel for pixel, which works because PNG
// keeps every pixel exactly.
TEST_F(PictureCommands, WriteWhatTheProgramMakes) {
  const struct {
    std::string arguments;
    Bitmap32 expected;
  } cases[] = {
      {"rotate cw in.bmp -o out.png", *RotatePicture(opened_, 260, 173, QuarterTurn::Clockwise)},
      {"convert in.bmp -o out.png", opened_},
      {"convert in.bmp -o out.png --max-pixels 180266", opened_},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Run(c.arguments), 0) << c.arguments << ": " << err_;
    EXPECT_TRUE(LoadPng(Path("out.png")) == c.expected) << c.arguments;
  }

  // 400 by 266 is 399 by 266 (the width factor 400 / 521 rounds downward); each pixel is the
  // source pixel its position falls in, worked by hand.
  ASSERT_EQ(Run("resize 400 266 in.bmp -o out.png"), 0) << err_;
  const Bitmap32 resized = *LoadPng(Path("out.png"));
  ASSERT_EQ(resized.Width(), 399);
  ASSERT_EQ(resized.Height(), 266);
  for (auto [x, y, sourceX, sourceY] : {std::array{2, 2, 2, 2}, {3, 1, 3, 1}, {398, 265, 519, 344}})
    EXPECT_EQ(resized.At(x, y), opened_.At(sourceX, sourceY)) << x << ", " << y;
}

// out.png starts as "kept", so any refusal that wrote or truncated it fails the check. Exit code 2
// comes with bad arguments and sizes, 1 with unreadable or refused pictures.
TEST_F(PictureCommands, RefusalsSayWhyAndLeaveTheOutputAlone) {
  const struct {
    std::string arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {"rotate cw thin.bmp -o out.png", 1, "thin.bmp (2 by 1 pixels) is too small to turn"},
      {"resize 1 346 in.bmp -o out.png", 2, "would make the 521 by 346 picture 0 by 346 pixels"},
      {"resize 30000 20000 in.bmp -o out.png", 2, "larger than the 268435456 pixels"},
      {"rotate left in.bmp -o out.png", 2, "cw (clockwise) or ccw (anticlockwise)"},
      {"convert missing.bmp -o out.png", 1, "missing.bmp: no such file"},
      {"convert in.bmp -o out.png --max-pixels 180000", 1,
       "521 by 346 pixels, more than the 180000 pixels a picture may have (quillane-cli "
       "--max-pixels 180266 raises the limit"},
  };
  std::ofstream(Path("out.png")) << "kept";
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.arguments), c.exitCode) << c.arguments;
    EXPECT_TRUE(Has(err_, c.message)) << c.arguments;
    EXPECT_EQ(ReadText(Path("out.png")), "kept") << c.arguments;
  }
#if !defined(__SANITIZE_ADDRESS__)  // no address-space limit under ASan
  // ulimit -v counts kilobytes, so the child gets about 3 GB of address space. A 15999 by 16000
  // picture cannot be allocated in that, and the program must say so and exit with 1.
  EXPECT_EQ(Run("resize 16000 16000 in.bmp -o out.png", "ulimit -v 3000000 && "), 1);
  EXPECT_TRUE(Has(err_, "The resized picture of 15999 by 16000 pixels needs"));
#endif
}

// An APP1 EXIF block (little-endian TIFF) holding Orientation = 6 ("turn a quarter clockwise").
constexpr unsigned char kTurnClockwise[] = {
    0xFF, 0xE1, 0,    34,   'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
    1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 6,   0,   0,  0, 0, 0, 0, 0};

// The photo is encoded 45 wide by 30 tall, and the EXIF tag says to turn it, so it opens 30 wide
// by 45 tall. Each command must work on that upright picture.
TEST_F(PictureCommands, EveryCommandTurnsATaggedPortraitPhotoUpright) {
  std::vector<std::uint8_t> jpeg = codecs::EncodeJpeg(RandomPicture(45, 30, 3), 90);
  // Offset 2 places the EXIF block right after the two-byte JPEG start-of-image marker.
  jpeg.insert(jpeg.begin() + 2, std::begin(kTurnClockwise), std::end(kTurnClockwise));
  std::filesystem::create_directory(Path("in"));
  std::ofstream(Path("in/photo.jpg"), std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));

  const Bitmap32 upright = *LoadPictureFile(Path("in/photo.jpg"));
  ASSERT_EQ(upright.Width(), 30);
  ASSERT_EQ(Run("convert in/photo.jpg -o out.bmp"), 0) << err_;
  EXPECT_TRUE(*LoadPictureFile(Path("out.bmp")) == upright);
  ASSERT_EQ(Run("apply pencil-sketch in/photo.jpg -o sketch.png"), 0) << err_;
  EXPECT_EQ(LoadPng(Path("sketch.png"))->Height(), 45);
  ASSERT_EQ(Run("rotate cw in/photo.jpg -o turned.bmp"), 0) << err_;
  // At least 44, not 45, because a turn about the centre of an odd side may trim one line.
  EXPECT_GE(LoadPictureFile(Path("turned.bmp"))->Width(), 44);
  ASSERT_EQ(Run("batch pencil-sketch --input in --output out"), 0) << err_;
  EXPECT_EQ(LoadPictureFile(Path("out/photo-PencilSketch.jpg"))->Width(), 30);
}

}  // namespace
}  // namespace quillane
