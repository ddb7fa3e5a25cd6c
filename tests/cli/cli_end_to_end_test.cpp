// Runs the built quillane-cli and checks what it writes against the routines run here. The
// parsing itself is cli_options_test's; these check that its results reach the routines.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "codecs/picture_file.h"
#include "data/startup_picture.h"
#include "effects/adjust/color_filter.h"
#include "effects/adjust/color_variety.h"
#include "effects/mono/bw_sketch.h"
#include "effects/mono/pen_sketch.h"
#include "effects/mono/vuzorar.h"
#include "effects/registry.h"
#include "tests/cli/cli_run.h"
#include "tests/imaging/random_picture.h"

namespace quillane {
namespace {

namespace fs = std::filesystem;

// Alpha varies; the document makes it 255.
Bitmap32 Picture(int width, int height) {
  return RandomPicture(width, height, 7);
}

Bitmap32 FromPng(const std::string& path) {
  return LoadPng(path).value_or(Bitmap32());
}

Bitmap32 Pencil(Bitmap32 picture, PencilToneMode mode, int contrast, int lighting) {
  SetAlphaChannel(picture, 255);
  return PencilSketch(picture, mode, contrast, lighting);
}

// The effect's table routine run on input, with these parameters set over its defaults.
Bitmap32 Routine(const char* effect, const Bitmap32& input,
                 std::vector<std::pair<const char*, EffectParams::Values>> set,
                 std::uint32_t seed) {
  const EffectSpec& spec = *FindEffectByCliName(effect);
  EffectParams params = spec.Defaults();
  for (const auto& [name, value] : set) params.SetList(name, value);
  return spec.routine({input, input, params, &seed});
}

// Each output is the effect's routine run here: a JPEG the same file as our own encoder makes,
// PNG in and out, "-" both ways (PNG by default), and the built-in picture without an input.
TEST_F(CliRun, ApplyWritesWhatTheRoutinesMake) {
  const Bitmap32 input = Picture(23, 17);
  SaveBitmap24(input, Path("in.bmp"));
  SavePng(input, Path("in.png"));
  const Bitmap32 loaded = *LoadPictureFile(Path("in.bmp"));
  const Bitmap32 sketch = Pencil(input, PencilToneMode::Contrast, 45, 128);
  ASSERT_EQ(Run("apply pencil-sketch " + Q("in.bmp") + " -o " + Q("out.jpeg")), 0) << err_;
  SaveJpeg(sketch, Path("expected.jpg"), 90);
  EXPECT_EQ(ReadText(Path("out.jpeg")), ReadText(Path("expected.jpg")));
  ASSERT_EQ(Run("apply pencil-sketch in.png -o out.png"), 0) << err_;
  EXPECT_EQ(FromPng(Path("out.png")), sketch);
  ASSERT_EQ(Run("apply pencil-sketch - -o - < in.png"), 0) << err_;
  EXPECT_EQ(FromPng(Path("stdout.txt")), sketch);
  ASSERT_EQ(Run("apply pencil-sketch --lighting 90 -o builtin.png"), 0) << err_;
  EXPECT_EQ(FromPng(Path("builtin.png")),
            Pencil(StartupPicture(), PencilToneMode::Lighting, 45, 90));

  // The parsing is cli_options_test's and the windows check most routines' readings of their
  // values; these are the values only the command line reaches.
  const std::pair<std::string, Bitmap32> cases[] = {
      {"pop-art --kernel -2147483648,0,0,0,0,0,0,0,2147483647",
       Routine("pop-art", loaded, {{"kernel", {-2147483648ll, 0, 0, 0, 0, 0, 0, 0, 2147483647}}},
               0)},
      {"brume --seed 4000000000", Routine("brume", loaded, {}, 4000000000u)},
      // Against the functions themselves, so the table's reading of the values counts too.
      {"pen-sketch --pen-pressure 200", PenSketch(loaded, 200)},
      {"vuzorar --vuzorar-pressure 220 --scope 2 --direction falling",
       Vuzorar(loaded, 220, 2, HatchDirection::Falling)},
      // The windows of these two apply their own preview.
      {"color-filter --filter cyan", ColorFilter(loaded, ColorFilterKind::Cyan)},
      {"color-variety --more red,cyan,cyan", VarietyClicks(loaded, {1, 5, 5})},
  };
  for (const auto& [arguments, expected] : cases) {
    ASSERT_EQ(Run("apply " + arguments + " in.bmp -o out.bmp"), 0) << err_;
    Bitmap32 written = *LoadPictureFile(Path("out.bmp"));
    SetAlphaChannel(written, 255);
    EXPECT_EQ(written, expected) << arguments;
  }
}

// Bad parameters exit with 2, what cannot be read with 1, and neither writes anything. libpng
// printed its own line for a PNG that does not inflate; a link loop was said to be no such
// file; an effect's name with an escape sequence in it set the terminal's title. The Qt image
// module is loaded only for the files that need it: without it a bitmap or a PNG output is a
// message naming the module, and JPEG in and out still work.
TEST_F(CliRun, RefusalsSayWhyAndWriteNothing) {
  // A true header, then image data that does not inflate.
  std::ofstream(Path("broken.png"), std::ios::binary) << std::string(
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0\x90\x91h6"
      "\0\0\0\x05IDATxxxxx\0\0\0\0",
      46);
  std::ofstream(Path("picture.tga"), std::ios::binary) << "whatever";
  fs::create_symlink("loop.jpg", Path("loop.jpg"));
  const std::tuple<const char*, int, const char*> cases[] = {
      {"apply pencil-sketch --contrast 90 -o o.png", 2,
       "--contrast must be an integer from 0 to 89"},
      {"apply pencil-sketch broken.png -o o.png", 1, "broken.png"},
      {"apply pencil-sketch picture.tga -o o.png", 1, "picture.tga"},
      {"apply pencil-sketch missing.bmp -o o.png", 1, "missing.bmp"},
      {"convert loop.jpg -o o.png", 1, "loop.jpg: a symbolic link loop"},
      {"apply \"$(printf 'pen\\033]0;TITLE\\007')\" -o o.png", 2,
       "unknown effect 'pen\\x1b]0;TITLE\\x07'"},
  };
  for (const auto& [arguments, exitCode, message] : cases) {
    EXPECT_EQ(Run(arguments), exitCode) << arguments;
    EXPECT_TRUE(Has(err_, message));
    EXPECT_EQ(err_.find("libpng"), std::string::npos) << err_;
    EXPECT_EQ(err_.find('\x1b'), std::string::npos) << arguments;
  }
  EXPECT_EQ(Run("gallery \"$(printf 'g\\033[2J')\""), 0) << err_;
  EXPECT_TRUE(Has(out_, "into g\\x1b[2J; open g\\x1b[2J/index.html"));
  EXPECT_EQ(out_.find('\x1b'), std::string::npos);

  SaveJpeg(Picture(40, 30), Path("in.jpg"));
  SaveBitmap24(Picture(40, 30), Path("in.bmp"));
  const std::string noQt = "export QUILLANE_QT_CODEC=" + Q("missing.so") + "; ";
  EXPECT_EQ(Run("convert in.bmp -o o.jpg", noQt), 1);
  EXPECT_TRUE(Has(err_, "Qt image module (quillane-qt-codec.so) cannot be loaded"));
  EXPECT_EQ(Run("apply emboss in.jpg -o o.png", noQt), 1);
  EXPECT_FALSE(fs::exists(Path("o.png")) || fs::exists(Path("o.jpg")));
  EXPECT_EQ(Run("apply emboss in.jpg -o o.jpg", noQt), 0) << err_;
}

// Running out of memory ended in std::terminate, and a batch died without its summary.
TEST_F(CliRun, PictureTooLargeForTheMemoryLimitIsAMessageAndTheBatchGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no address-space limit under ASan";
#endif
  fs::create_directory(Path("in"));
  SaveJpeg(Picture(20, 15), Path("in/a.jpg"));
  // 7000 x 7000 pixels announced by a small file's header.
  std::string big = ReadText(Path("in/a.jpg"));
  const std::size_t frame = big.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  big.replace(frame + 5, 4, "\x1B\x58\x1B\x58");
  big.insert(big.size() - 2, 100'000, '\0');  // as much coded data as so many blocks need
  std::ofstream(Path("in/big.jpg"), std::ios::binary) << big;
  // The message itself is jpeg_test's.
  EXPECT_EQ(Run("batch pencil-sketch --input in --output out", "ulimit -v 600000; "), 1);
  EXPECT_TRUE(Has(out_, "Converted 1 of 2 pictures"));
  EXPECT_TRUE(Has(err_, "Skipped 1 picture:\n  big.jpg: "));
  EXPECT_TRUE(Has(err_, "7000 by 7000 pixels needs 748 MB; "));
}

// The list shows every effect with its ranges and defaults; the gallery writes a PNG of each
// available one and a contact sheet showing them.
TEST_F(CliRun, ListAndGalleryShowEveryEffect) {
  ASSERT_EQ(Run("list"), 0);
  const std::string list = out_;
  EXPECT_TRUE(Has(list, "--contrast N"));
  EXPECT_TRUE(Has(list, "0..89, default 45"));
  EXPECT_TRUE(Has(list, "(Pen & Ink)"));  // "&&" shows one "&"
  const std::string gallery = Path("gallery/nested");
  ASSERT_EQ(Run("gallery " + Q("gallery/nested")), 0) << err_;
  const std::string html = ReadText(gallery + "/index.html");
  EXPECT_EQ(FromPng(gallery + "/original.png"), StartupPicture());
  EXPECT_TRUE(Has(html, "src=\"original.png\""));
  EXPECT_TRUE(Has(html, "B&amp;W"));
  EXPECT_EQ(html.find("&&"), std::string::npos);
  EXPECT_TRUE(fs::exists(gallery + "/pencil-sketch.png"));
  for (const EffectSpec* effect : Effects()) {
    const EffectSpec& e = *effect;
    const std::size_t at = list.find("  " + e.cliName + "  ");
    ASSERT_NE(at, std::string::npos) << e.cliName;
    const std::string line = list.substr(at, list.find('\n', at) - at);
    EXPECT_EQ(line.find("not yet available") != std::string::npos, !e.routine) << line;
    EXPECT_EQ(fs::exists(gallery + "/" + e.cliName + ".png"), static_cast<bool>(e.routine)) << line;
    EXPECT_EQ(html.find("src=\"" + e.cliName + ".png\"") != std::string::npos, !!e.routine);
  }

  // Another picture, named in the sheet with its characters escaped.
  SaveBitmap24(Picture(12, 9), Path("a<b>.bmp"));
  ASSERT_EQ(Run("gallery " + Q("g2") + " --input " + Q("a<b>.bmp")), 0) << err_;
  EXPECT_TRUE(Has(ReadText(Path("g2/index.html")), "a&lt;b&gt;.bmp"));
}

// index.html was written by a truncating stream: through a planted link, and over a read-only
// file.
TEST_F(CliRun, GalleryNeverWritesThroughALinkNorOverAReadOnlyFile) {
  fs::create_directory(Path("g"));
  std::ofstream(Path("victim")) << "kept";
  fs::create_symlink("../victim", Path("g/index.html"));
  fs::create_symlink("../victim", Path("g/pencil-sketch.png"));
  EXPECT_EQ(Run("gallery g"), 1);
  EXPECT_TRUE(Has(err_, "g/pencil-sketch.png: Cannot save"));
  EXPECT_TRUE(Has(err_, "g/index.html: Cannot save"));
  EXPECT_EQ(ReadText(Path("victim")), "kept");
  EXPECT_TRUE(fs::is_regular_file(Path("g/pen-sketch.png")));

  fs::remove(Path("g/index.html"));
  std::ofstream(Path("g/index.html")) << "kept";
  fs::permissions(Path("g/index.html"), fs::perms::owner_read);
  EXPECT_EQ(Run("gallery g"), 1);
  EXPECT_TRUE(Has(err_, "index.html\": the file is read-only"));
  EXPECT_EQ(ReadText(Path("g/index.html")), "kept");
}

// Entries named like pictures that are no files were left out silently, and an unreadable
// folder said there was no picture.
TEST_F(CliRun, BatchConvertsTheFolderAndSaysWhatWasLeftOutAndWhy) {
  fs::create_directory(Path("in"));
  SaveJpeg(Picture(20, 15), Path("in/a.jpg"));
  SaveBitmap24(Picture(9, 7), Path("in/b.BMP"));
  const std::string batch = "batch pencil-sketch --output " + Q("out/deep") + " --input ";
  ASSERT_EQ(Run(batch + "in --lighting 100"), 0) << err_;
  EXPECT_TRUE(Has(out_, "The batch convert is successful."));
  // Not a terminal: one plain line per picture. The pictures' bytes are the batch loop's tests.
  EXPECT_TRUE(Has(err_, "picture 1 of 2: a.jpg -> " + Path("out/deep") + "/a-PencilSketch.jpg"));

  // A name that is not UTF-8 and holds an escape sequence is shown escaped, never raw.
  std::ofstream(Path("in/x\x1b[2J\xff.jpg"), std::ios::binary) << "not a picture";
  fs::create_directory(Path("in/x.jpg"));
  fs::create_symlink("nowhere.jpg", Path("in/gone.jpg"));
  EXPECT_EQ(Run(batch + "in"), 1);
  EXPECT_TRUE(Has(out_, "Converted 2 of 5 pictures"));
  EXPECT_TRUE(
      Has(err_,
          "Skipped 3 pictures:\n"
          "  gone.jpg: in/gone.jpg is not a picture file: it is a symbolic link to nothing\n"
          "  x.jpg: in/x.jpg is not a picture file: it is a folder\n"
          "  x\\x1b[2J\\xff.jpg: "));
  EXPECT_EQ(err_.find('\x1b'), std::string::npos);

  EXPECT_EQ(Run(batch + Q("nowhere")), 1);
  EXPECT_TRUE(Has(err_, "Sorry: Input Director in not exist."));
  // Read as someone else when run by root, who may read any folder.
  fs::permissions(dir_, fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(Path("in"), fs::perms::none);
  if (::geteuid() == 0) launcher_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  EXPECT_EQ(Run(batch + "in"), 1);
  launcher_.clear();
  EXPECT_TRUE(Has(err_, "Cannot read the folder in: Permission denied"));
  fs::permissions(Path("in"), fs::perms::owner_all);
}

}  // namespace
}  // namespace quillane
