#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "codecs/picture_file.h"
#include "effects/mono/bw_sketch.h"

namespace quillane::cli {
namespace {

using Args = std::vector<std::string>;

// Parses a command line given as one string: the arguments are split at blanks, or at '|'
// where there is one, for arguments that are empty or hold a blank.
ParseResult Parse(const std::string& line) {
  const char at = line.find('|') == std::string::npos ? ' ' : '|';
  Args args;
  for (std::size_t from = 0;; ++from) {
    const std::size_t to = std::min(line.find(at, from), line.size());
    args.push_back(line.substr(from, to - from));
    if ((from = to) == line.size()) return ParseCommandLine(args);
  }
}

constexpr std::int64_t kContrast = static_cast<int>(PencilToneMode::Contrast);
constexpr std::int64_t kLighting = static_cast<int>(PencilToneMode::Lighting);

// What each command line that is understood asks for. "-h" and "--help" were help wherever they
// stood, even as the names of files; --max-pixels after "--" is a file name like any other.
TEST(ParseCommandLineTest, UnderstoodCommandLines) {
  using enum Command;
  const struct {
    std::string line;
    Command command;
    std::string input, output, format = "";
    std::int64_t maxPixels = 0;  // 0 leaves the default
  } cases[] = {
      {"apply pencil-sketch --lighting 140 in.jpg -o o.png", Apply, "in.jpg", "o.png"},
      // No input: the built-in picture. "--name=value" works as well.
      {"apply pencil-sketch --output=x.JPEG --contrast=0", Apply, "", "x.JPEG"},
      // "--" ends the options; "-" stands for the standard streams.
      {"apply pencil-sketch -o o.png -- -x.jpg", Apply, "-x.jpg", "o.png"},
      {"apply pencil-sketch - -o -", Apply, "-", "-", "png"},
      {"apply pencil-sketch -o - --format JPG", Apply, "", "-", "jpg"},
      {"convert -o out.png -- --help", Convert, "--help", "out.png"},
      {"batch pencil-sketch --input --help --output o", Batch, "--help", "o"},
      {"gallery -- -h", Gallery, "", "-h"},
      {"gallery|out dir|--input|p.png", Gallery, "p.png", "out dir"},
      {"--version", Version, "", ""},
      {"list", List, "", ""},
      {"convert a.bmp -o b.png --max-pixels 5000", Convert, "a.bmp", "b.png", "", 5000},
      {"apply pencil-sketch --max-pixels=268435456 a -o b.png", Apply, "a", "b.png", "", 268435456},
      {"batch emboss --max-pixels 7 --input i --output o", Batch, "i", "o", "", 7},
      {"convert -o b.png -- --max-pixels", Convert, "--max-pixels", "b.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ParseResult r = Parse(c.line);
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.options.command, c.command);
    if (c.command == Apply || c.command == Batch) {
      EXPECT_EQ(r.options.effect->cliName, c.line.substr(6, c.line.find(' ', 6) - 6));
    }
    EXPECT_EQ(r.options.input, c.input);
    EXPECT_EQ(r.options.output, c.output);
    EXPECT_EQ(r.options.format, c.format);
    EXPECT_EQ(r.options.maxPixels, c.maxPixels);
  }
  for (const char* line : {"--help", "-h apply", "apply nothing -h",
                           "convert a.png --help -o b.png", "gallery --help=me", "list -h"})
    EXPECT_EQ(Parse(line).options.command, Help) << line;

  // Giving the lighting selects the lighting tone; the contrast keeps its default.
  const auto pencil = [](const std::string& line) {
    const EffectParams p = Parse(line).options.params;
    return std::vector{p.Get("lighting"), p.Get("tone-mode"), p.Get("contrast")};
  };
  EXPECT_EQ(pencil(cases[0].line), (std::vector<std::int64_t>{140, kLighting, 45}));
  EXPECT_EQ(pencil(cases[1].line), (std::vector<std::int64_t>{128, kContrast, 0}));
  // The default limit is the one documented in --help.
  EXPECT_NE(UsageText().find(std::to_string(kDefaultMaxPicturePixels) + " pixels"),
            std::string::npos);
}

// Each wrong command line exits with the usage code; where the message matters, it says why.
TEST(ParseCommandLineTest, WrongCommandLinesAreUsageErrors) {
  const std::pair<const char*, const char*> wrong[] = {
      {"paint", ""},
      {"apply", ""},
      {"apply charcoal -o o.png", "charcoal"},
      {"apply pencil-sketch --sharpness 3 -o o.png", ""},
      {"apply pencil-sketch --tone-mode 1 -o o.png", "--contrast or --lighting"},
      {"apply pencil-sketch in.jpg", ""},
      {"apply pencil-sketch -o o.tiff", ""},
      {"apply pencil-sketch -o /", "is a folder"},
      {"apply pencil-sketch -o o.png --format png", ""},
      {"apply pencil-sketch a.jpg b.jpg -o o.png", ""},
      {"apply pencil-sketch -x -o o.png", ""},
      {"apply pencil-sketch -o o.png --contrast", ""},
      {"apply pencil-sketch --lighting 10 --contrast 20 -o o.png", "--lighting and --contrast"},
      {"apply pencil-sketch --contrast 20 --contrast=30 -o o.png", "--contrast given twice"},
      {"batch pencil-sketch --lighting=256 --input a --output b",
       "--lighting must be an integer from 0 to 255"},
      {"apply realism --kernel 1,2,1,0,abc,0,-1,-1,-1 -o o.png", "'abc' is not a valid integer"},
      {"apply pop-art --kernel 1,2,3 -o o.png", "9 integers separated by commas"},
      {"apply brume --seed -1 -o o.png", "--seed must be an integer from 0 to 4294967295"},
      {"batch pencil-sketch --input in", ""},
      {"gallery", ""},
      {"gallery|", "the folder's name is empty"},
      {"gallery -- a b", "only one folder"},
      {"apply realism --kernel 1,2 -o o.png", "--kernel must be"},
      {"apply realism --kernel=1,2,1,0,x,0,-1,-1,-1 -o o.png",
       "--kernel: 'x' is not a valid integer"},
      // After "--", "--help" is the input, and the output "-h" has no type.
      {"convert -- --help -o out.png", ""},
      {"convert -o -h -- -h", "'-h'"},
      {"convert a.bmp -o b.png --max-pixels 0", "from 1 to 268435456, not '0'"},
      {"convert a.bmp -o b.png --max-pixels=268435457", "not '268435457'"},
      {"convert a.bmp -o b.png --max-pixels 1e6", "not '1e6'"},
      {"convert a.bmp -o b.png --max-pixels", "--max-pixels must be"},
      {"convert a.bmp -o b.png --max-pixels=5 --max-pixels=6", "given twice"},
      {"list --max-pixels 5", "list takes no arguments"},
  };
  for (const auto& [line, says] : wrong) {
    const ParseResult r = Parse(line);
    EXPECT_FALSE(r.Ok()) << line;
    EXPECT_EQ(r.exitCode, kExitUsage) << line;
    EXPECT_NE(r.error.find(says), std::string::npos) << line << ": " << r.error;
  }
  // Every malformed number names the parameter and its range.
  for (const char* value :
       {"90", "-1", "4.5", "abc", "", "1e1", "0x10", "99999999999999999999", "++1", " 5"}) {
    const ParseResult r =
        Parse(std::string("apply|pencil-sketch|--contrast|") + value + "|-o|o.png");
    EXPECT_EQ(r.exitCode, kExitUsage) << value;
    EXPECT_NE(r.error.find("--contrast must be an integer from 0 to 89"), std::string::npos)
        << r.error;
  }
}

TEST(ParseCommandLineTest, EffectsWithoutARoutineOrBatchPanelAreRefused) {
  for (const EffectSpec* effect : Effects()) {
    const EffectSpec& e = *effect;
    const ParseResult apply = Parse("apply " + e.cliName + " -o o.png");
    const ParseResult batch = Parse("batch " + e.cliName + " --input i --output o");
    if (!e.routine) {
      EXPECT_EQ(apply.exitCode, kExitUsage) << e.cliName;
      EXPECT_NE(apply.error.find("not yet available"), std::string::npos) << e.cliName;
    } else {
      EXPECT_TRUE(apply.Ok()) << e.cliName;
    }
    EXPECT_EQ(batch.Ok(), e.routine && e.HasBatchPanel()) << e.cliName;
  }
}

TEST(OutputTypeForTest, ChosenByTheExtensionInAnyCase) {
  for (auto [name, type] : {std::pair{"a.jpg", OutputType::Jpeg},
                            {"a.Bmp", OutputType::Bitmap},
                            {"a.EMF", OutputType::Metafile},
                            {"a.png", OutputType::Png},
                            {"x.png/picture", OutputType::Unknown},
                            {"a.gif", OutputType::Unknown}})
    EXPECT_EQ(OutputTypeFor(name), type) << name;
}

}  // namespace
}  // namespace quillane::cli
