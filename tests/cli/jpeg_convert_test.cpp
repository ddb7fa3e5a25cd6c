// quillane-cli convert from JPEG to JPEG, resize of a JPEG, rotate into a JPEG and apply of a
// row-local effect from a JPEG into a JPEG pass the photo through band by band: the bytes the
// whole picture gives, a tagged portrait still stood upright, and a broken file or a refused size
// met in the whole way's words with the output left as it was.
#include <fstream>
#include <string>
#include <vector>

#include "codecs/codec_internal.h"
#include "codecs/picture_file.h"
#include "imaging/rotate.h"
#include "tests/cli/cli_run.h"
#include "tests/imaging/random_picture.h"

namespace quillane {
namespace {

// An APP1 EXIF block (little-endian TIFF) holding Orientation = 6 and nothing else.
constexpr std::uint8_t kTurnClockwise[] = {
    0xFF, 0xE1, 0,    34,   'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
    1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 6,   0,   0,  0, 0, 0, 0, 0};

class JpegConvert : public CliRun {
 protected:
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // What the whole picture's way writes: the file opened as the program opens it, saved.
  std::string Expected(const std::string& name) const {
    Bitmap32 opened = *LoadPictureFile(Path(name));
    SetAlphaChannel(opened, 255);
    const std::vector<std::uint8_t> bytes = codecs::EncodeJpeg(opened, 90);
    return {bytes.begin(), bytes.end()};
  }
  // photo.jpg of picture, portrait.jpg the same with an EXIF turn, and beside each the picture
  // it opens as in a bitmap, which takes the whole picture's way; the photo's bytes.
  std::vector<std::uint8_t> WritePhotoAndPortrait(const Bitmap32& picture) const {
    const std::vector<std::uint8_t> photo = codecs::EncodeJpeg(picture, 85);
    Write("photo.jpg", photo);
    std::vector<std::uint8_t> portrait = photo;
    portrait.insert(portrait.begin() + 2, std::begin(kTurnClockwise), std::end(kTurnClockwise));
    Write("portrait.jpg", portrait);
    for (const std::string name : {"photo", "portrait"})
      SaveBitmap24(*LoadPictureFile(Path(name + ".jpg")), Path(name + ".bmp"));
    return photo;
  }
  // photo cut short is refused by command into the existing JPEG file output in the words the
  // whole picture's way (into a bitmap) uses, and output is left as it was.
  void ExpectBrokenRefusedAsTheWholeWayDoes(const std::vector<std::uint8_t>& photo,
                                            const std::string& command, const std::string& output) {
    std::vector<std::uint8_t> broken(photo.begin(), photo.begin() + photo.size() * 3 / 4);
    broken.insert(broken.end(), {0xFF, 0xD9});
    Write("broken.jpg", broken);
    const std::string before = ReadText(Path(output));
    EXPECT_EQ(Run(command + " broken.jpg -o out.bmp"), 1);
    const std::string wholeWay = err_;
    EXPECT_NE(wholeWay.find("damaged (corrupt data)"), std::string::npos) << wholeWay;
    EXPECT_EQ(Run(command + " broken.jpg -o " + output), 1);
    EXPECT_EQ(err_, wholeWay);
    EXPECT_EQ(ReadText(Path(output)), before);
  }
};

TEST_F(JpegConvert, WritesTheWholePicturesBytesOrRefusesAsItDoes) {
  std::vector<std::uint8_t> photo = codecs::EncodeJpeg(RandomPicture(61, 170, 9), 85);
  Write("photo.jpg", photo);
  ASSERT_EQ(Run("convert photo.jpg -o out.jpg"), 0) << err_;
  EXPECT_EQ(out_, "out.jpg: 61 by 170 pixels\n");
  EXPECT_EQ(ReadText(Path("out.jpg")), Expected("photo.jpg"));

  std::vector<std::uint8_t> portrait = photo;
  portrait.insert(portrait.begin() + 2, std::begin(kTurnClockwise), std::end(kTurnClockwise));
  Write("portrait.jpeg", portrait);
  ASSERT_EQ(Run("convert portrait.jpeg -o out.jpg"), 0) << err_;
  EXPECT_EQ(out_, "out.jpg: 170 by 61 pixels\n");
  EXPECT_EQ(ReadText(Path("out.jpg")), Expected("portrait.jpeg"));

  ExpectBrokenRefusedAsTheWholeWayDoes(photo, "convert", "out.jpg");
}

TEST_F(JpegConvert, ResizeGivesTheWholePicturesPixelsOrRefusesAsItDoes) {
  WritePhotoAndPortrait(RandomPicture(83, 57, 4));
  for (const std::string name : {"photo", "portrait"}) {
    for (const std::string size : {"40 30", "83 57", "200 9", "7 130"}) {
      SCOPED_TRACE(name + " to " + size);
      // Into a PNG from the resized picture, into a JPEG while the rows are made.
      for (const std::string type : {".png", ".jpg"}) {
        ASSERT_EQ(Run("resize " + size + " " + name + ".jpg -o streamed" + type), 0) << err_;
        const std::string said = out_;
        ASSERT_EQ(Run("resize " + size + " " + name + ".bmp -o whole" + type), 0) << err_;
        EXPECT_EQ(said.substr(said.find(':')), out_.substr(out_.find(':')));
        EXPECT_EQ(ReadText(Path("streamed" + type)), ReadText(Path("whole" + type)));
      }
    }
  }
  const std::string before = ReadText(Path("streamed.png"));
  EXPECT_EQ(Run("resize 30000 20000 photo.bmp -o streamed.png"), 2);
  const std::string wholeWay = err_;
  EXPECT_EQ(Run("resize 30000 20000 photo.jpg -o streamed.png"), 2);
  EXPECT_EQ(err_, wholeWay);
  EXPECT_EQ(ReadText(Path("streamed.png")), before);
}

TEST_F(JpegConvert, RotateIntoAJpegWritesTheWholePicturesBytes) {
  // Odd sides round the centre, so a turn trims a row or adds a column of fill.
  for (const auto& [w, h] : {std::pair{61, 47}, {40, 130}}) {
    Bitmap32 opened = RandomPicture(w, h, 11);
    SetAlphaChannel(opened, 255);
    SaveBitmap24(opened, Path("in.bmp"));
    for (const auto& [word, turn] :
         {std::pair{"cw", QuarterTurn::Clockwise}, {"ccw", QuarterTurn::Anticlockwise}}) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " " + word);
      ASSERT_EQ(Run(std::string("rotate ") + word + " in.bmp -o out.jpg"), 0) << err_;
      const Bitmap32 turned = *RotatePicture(opened, RotationCentre(w), RotationCentre(h), turn);
      EXPECT_EQ(out_, "out.jpg: " + std::to_string(turned.Width()) + " by " +
                          std::to_string(turned.Height()) + " pixels\n");
      const std::vector<std::uint8_t> expected = codecs::EncodeJpeg(turned, 90);
      EXPECT_EQ(ReadText(Path("out.jpg")), std::string(expected.begin(), expected.end()));
    }
  }
  SaveBitmap24(Bitmap32(2, 1), Path("thin.bmp"));
  EXPECT_EQ(Run("rotate cw thin.bmp -o thin.png"), 1);
  const std::string wholeWay = err_;
  EXPECT_EQ(Run("rotate cw thin.bmp -o thin.jpg"), 1);
  EXPECT_EQ(err_, wholeWay);
}

TEST_F(JpegConvert, ApplyOfARowLocalEffectWritesTheWholePicturesBytes) {
  // Taller than the ring of decoded rows, so that it wraps round.
  const std::vector<std::uint8_t> photo = WritePhotoAndPortrait(RandomPicture(45, 300, 3));
  for (const std::string name : {"photo", "portrait"}) {
    for (const std::string effect :
         {"emboss", "emboss --depth 5 --lighting 0", "hsl-adjust --hue 30 --saturation 170",
          "stria --direction horizontal --thickness 3", "color-variety --more red,cyan,red",
          "color-filter --filter 4", "pencil-sketch", "realism", "pop-art", "texture"}) {
      SCOPED_TRACE(name + ": " + effect);
      ASSERT_EQ(Run("apply " + effect + " " + name + ".jpg -o streamed.jpg"), 0) << err_;
      EXPECT_EQ(out_, "streamed.jpg\n");
      ASSERT_EQ(Run("apply " + effect + " " + name + ".bmp -o whole.jpg"), 0) << err_;
      EXPECT_EQ(ReadText(Path("streamed.jpg")), ReadText(Path("whole.jpg")));
    }
  }
  ExpectBrokenRefusedAsTheWholeWayDoes(photo, "apply emboss", "streamed.jpg");
}

}  // namespace
}  // namespace quillane
