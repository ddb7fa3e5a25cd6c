// The effect windows driven by their control names: the drawing windows of the BW menu, the
// slider and kernel windows of the Color menu with the batches of the drawing and painting
// windows, and the windows of the ColorAdjust and Veins menus.
#include <QCheckBox>
#include <QRadioButton>

#include "data/texture_tiles.h"
#include "effects/adjust/color_filter.h"
#include "effects/adjust/color_panel.h"
#include "effects/adjust/color_variety.h"
#include "effects/adjust/hsl_adjust.h"
#include "effects/mono/bw_sketch.h"
#include "effects/mono/pen_and_ink.h"
#include "effects/mono/vuzorar.h"
#include "effects/surface/emboss.h"
#include "effects/surface/stria.h"
#include "effects/surface/texture.h"
#include "tests/gui/gui_fixture.h"
#include "ui/effects/bw_sketch_window.h"
#include "ui/effects/preview_window.h"
#include "ui/effects/snapshot_window.h"

namespace quillane {
namespace {

using BwWindows = WindowTest;

// Status, steps and the line-art flag after OK are shared by every window: the batch and busy
// tests show them, and the settings that go back on every showing are the HSL window's. Here a
// radio button, a slider and a check box reach the drawing.
TEST_F(BwWindows, OkDrawsWithTheSettingsShown) {
  const Bitmap32 source = Source();
  Open(kVuzorar);
  Press(kVuzorar, "RadioButton4");
  Slide(kVuzorar, "TrackBar2", 5);
  EXPECT_EQ(Text(kVuzorar, "Label3"), "5");  // the scope as it is, not a percentage
  Press(kVuzorar, "Button1");
  EXPECT_EQ(Working(), Vuzorar(source, 128, 5, HatchDirection::Horizontal));
  Open(kPenAndInk);
  Press(kPenAndInk, "CheckBox1");
  Press(kPenAndInk, "Button1");
  EXPECT_EQ(Working(), PenAndInk(source, 128, true));
}

class PencilWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Open(kPencilSketch);
  }
  BwSketchWindow& Pencil() { return dynamic_cast<BwSketchWindow&>(Tool(kPencilSketch)); }
  Bitmap32 Sketch(PencilToneMode mode, int contrast, int lighting) {
    return PencilSketch(Source(), mode, contrast, lighting);
  }

  // Contrast chosen: Lighting's number in gray.
  void ExpectContrastMarked(bool contrast) {
    EXPECT_EQ(Pencil().ToneMode(), contrast ? PencilToneMode::Contrast : PencilToneMode::Lighting);
    EXPECT_EQ(Child<QLabel>(kPencilSketch, "Label3")->palette().color(QPalette::WindowText) ==
                  QColor(128, 128, 128),
              contrast);
  }
};

// OK's result, from the source each time, is the busy test's, which runs the pencil through it.
TEST_F(PencilWindow, TheSliderMovedLastChoosesTheToneUntilTheWindowIsShownAgain) {
  Slide(kPencilSketch, "TrackBar1", 30);
  ExpectContrastMarked(true);
  Slide(kPencilSketch, "TrackBar2", 90);
  ExpectContrastMarked(false);
  Press(kPencilSketch, "Button1");
  EXPECT_EQ(Working(), Sketch(PencilToneMode::Lighting, 30, 90));
  Slide(kPencilSketch, "TrackBar1", 60);
  ExpectContrastMarked(true);
  Press(kPencilSketch, "Button1");
  EXPECT_EQ(Working(), Sketch(PencilToneMode::Contrast, 60, 90));

  // Shown again, contrast is chosen; the sliders keep their places.
  Slide(kPencilSketch, "TrackBar2", 200);
  Pencil().close();
  Main().SetLineArt(true);
  Open(kPencilSketch);
  ExpectContrastMarked(true);
  EXPECT_FALSE(Main().LineArt());
  EXPECT_EQ(Text(kPencilSketch, "Label3"), "78");
  Press(kPencilSketch, "Button1");
  EXPECT_EQ(Working(), Sketch(PencilToneMode::Contrast, 60, 200));
}

class ColorWindows : public WindowTest {
 protected:
  // What the effect gives on picture with its defaults but one parameter; seed: the random
  // state it starts from, continued.
  Bitmap32 Expected(const EffectSpec& spec, const Bitmap32& picture, const std::string& param,
                    EffectParams::Values value, std::uint32_t& seed) {
    EffectParams params = spec.Defaults();
    params.SetList(param, std::move(value));
    return spec.routine({picture, picture, params, &seed});
  }
};

TEST_F(ColorWindows, SliderWindowsShowTheirNumberAndApplyItOnOk) {
  const struct {
    int tool;
    const char *slider, *number;
    int position;
    const char* shown;
  } cases[] = {{5, "TrackBar1", "Label9", 45, "51"},  // percent of 0..89
               {9, "TrackBar2", "Label3", 5, "5"}};
  std::uint32_t seed = 0;
  for (const auto& c : cases) {
    const EffectSpec& spec = Open(c.tool);
    SCOPED_TRACE(spec.cliName);
    Slide(c.tool, c.slider, c.position - 1);
    Slide(c.tool, c.slider, c.position);
    EXPECT_EQ(Text(c.tool, c.number), c.shown);
    Press(c.tool, "Button1");
    EXPECT_EQ(Working(), Expected(spec, Source(), spec.params[0].name, {c.position}, seed));
  }
}

// The kernel windows share their cells; the refusal is shown on one of them.
TEST_F(ColorWindows, KernelWindowsConvertTheCellsAsTypedAndRefuseWhatIsNoInteger) {
  auto cell = [&](int tool, int i) {
    return Child<QLineEdit>(tool, ("Edit" + std::to_string(i)).c_str());
  };
  std::uint32_t seed = 0;
  for (int tool : {6, 7, 8}) {
    const EffectSpec& spec = Open(tool);
    SCOPED_TRACE(spec.cliName);
    EffectParams::Values typed = spec.params[0].defaultList;
    typed[4] = 3;
    cell(tool, 5)->setText("3");
    Press(tool, "Button1");
    EXPECT_EQ(Working(), Expected(spec, Source(), "kernel", typed, seed));
  }
  // A cell that is no 32-bit integer: the standard error, and nothing changes.
  const Bitmap32 before = Working();
  const int steps = Steps();
  Main().SetStatusText("before");
  for (const char* bad : {"abc", "2147483648"}) {
    cell(8, 2)->setText(bad);
    Press(kPopArt, "Button1");
    EXPECT_EQ(platform_.errors.back(), QString("'%1' is not a valid integer value").arg(bad));
  }
  EXPECT_EQ(Working(), before);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Main().StatusText(), "before");

  const EffectSpec& spec = *FindEffect(8);
  Press(kPopArt, "Button3");  // Default
  EXPECT_EQ(cell(8, 2)->text(), QString::number(spec.params[0].defaultList[1]));
  EXPECT_EQ(Working(), Expected(spec, Source(), "kernel", spec.params[0].defaultList, seed));
}

TEST_F(ColorWindows, EachBatchWritesItsTagAndRecordsAStepPerPicture) {
  MakeInput({TestPicture(9, 7), TestPicture(12, 5)});
  // A kernel cell that is no integer stops Convert before any picture is loaded.
  Open(kRealism);
  Child<QLineEdit>(kRealism, "Edit4")->setText("x");
  EXPECT_TRUE(Convert(6).empty());
  EXPECT_EQ(platform_.errors, std::vector<QString>{"'x' is not a valid integer value"});
  EXPECT_EQ(Source(), TestPicture());
  Child<QLineEdit>(kRealism, "Edit4")->setText("0");

  for (int tool : {2, 3, 4, 5, 6, 7, 8, 9, 10}) {
    const EffectSpec& spec = Open(tool);
    SCOPED_TRACE(spec.batchTag);
    const int steps = Steps();
    std::uint32_t seed = Main().Document().RandomState();
    Main().SetLineArt(!spec.lineArtAfterApply.value_or(false));
    const std::vector<std::string> written = Convert(tool);
    for (const char* name : {"a", "b"})
      EXPECT_NE(std::find(written.begin(), written.end(), name + ("-" + spec.batchTag) + ".jpg"),
                written.end());
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_EQ(Main().StatusText(), QString::fromStdString(spec.statusText));
    EXPECT_EQ(Main().LineArt(), spec.lineArtAfterApply.value_or(true));
    // The last picture's result; brume's draws go on from the first picture to the second.
    const std::string& param = spec.params[0].name;
    Expected(spec, Input("a.bmp"), param, DefaultValue(spec.params[0]), seed);
    EXPECT_EQ(Working(), Expected(spec, Input("b.bmp"), param, DefaultValue(spec.params[0]), seed));
    EXPECT_EQ(Main().Document().RandomState(), seed);
  }
  EXPECT_EQ(platform_.errors.size(), 1u);
  EXPECT_TRUE(platform_.messages.empty());
}

using AdjustWindows = WindowTest;

// The settings that go back to their defaults on every showing share one path; HSL shows it.
TEST_F(AdjustWindows, HslAdjustShowsSignedNumbersAndStartsNeutralOnEveryShowing) {
  Open(kHslAdjust);
  for (auto [position, shown] : {std::pair{0, "-100"}, {270, "50"}}) {
    Slide(kHslAdjust, "TrackBar1", position);
    EXPECT_EQ(Text(kHslAdjust, "Label4"), shown) << position;
  }
  Slide(kHslAdjust, "TrackBar2", 0);
  Slide(kHslAdjust, "TrackBar3", 130);
  Press(kHslAdjust, "Button1");
  EXPECT_EQ(Working(), HslAdjust(Source(), 270, 0, 130));
  Tool(kHslAdjust).close();
  Open(kHslAdjust);
  EXPECT_EQ(Child<QSlider>(kHslAdjust, "TrackBar1")->value(), 180);
  EXPECT_EQ(Text(kHslAdjust, "Label9"), "0");
}

TEST_F(AdjustWindows, StriaTakesItsColourFromTheDialogAndStartsFromTheSnapshot) {
  Open(kEmboss);
  Press(kEmboss, "Button2");
  const Bitmap32 embossed = Working();
  Open(kStria);
  Slide(kStria, "TrackBar1", 40);
  Slide(kStria, "TrackBar3", 2);
  Press(kStria, "RadioButton2");
  platform_.colorAnswers.push_back(0x0000FF);
  ClickOn(Child(kStria, "ColorPanel"));
  EXPECT_EQ(platform_.colorRequests, std::vector<std::uint32_t>{0});

  // With "For current" both presses start from the picture as it was when the window opened.
  const Bitmap32 expected = stria(embossed, Source().Width(), Source().Height(),
                                  StriaDirection::Horizontal, 2, 2, 40, 0xFF);
  for (int press = 1; press <= 2; ++press) {
    Press(kStria, "Button1");
    EXPECT_EQ(Working(), expected);
  }
  Child<QCheckBox>(kStria, "CheckBox1")->setChecked(false);
  Press(kStria, "Button1");
  EXPECT_EQ(Working(), stria(Source(), Source().Width(), Source().Height(),
                             StriaDirection::Horizontal, 2, 2, 40, 0xFF));
}

// Stria and Texture share the snapshot window (starting from it is Stria's test); Texture's
// batch works on each source and refreshes the snapshot.
TEST_F(AdjustWindows, TextureTileClicksChooseAndTheBatchRefreshesTheSnapshot) {
  MakeInput({TestPicture(13, 9)});
  Open(kTexture);
  EXPECT_TRUE(Child<QRadioButton>(kTexture, "RadioButton4")->isChecked());
  Slide(kTexture, "TrackBar1", 80);
  ClickOn(Child(kTexture, "texture7"));
  EXPECT_TRUE(Child<QRadioButton>(kTexture, "RadioButton7")->isChecked());
  Press(kTexture, "Button1");
  EXPECT_EQ(Working(), texture(Source(), TextureTile(7), 80));
  EXPECT_EQ(Convert(kTexture), std::vector<std::string>{"a-Texture.jpg"});
  EXPECT_FALSE(Child<QCheckBox>(kTexture, "CheckBox1")->isChecked());
  EXPECT_EQ(Working(), texture(Source(), TextureTile(7), 80));
  EXPECT_EQ(dynamic_cast<SnapshotWindow&>(Tool(kTexture)).Snapshot(), Working());
  EXPECT_EQ(Steps(), 2);
}

TEST_F(AdjustWindows, ColorPanelAppliesALayoutWhenItBecomesSelected) {
  Open(kColorPanel);
  const std::tuple<const char*, PanelLayout, const char*> cases[] = {
      {"RadioButton5", PanelLayout::Pane3x3, "Color Pane"},
      {"RadioButton6", PanelLayout::Catercorner16, "Color Catercorner"},
      {"RadioButton4", PanelLayout::Panel3x3, "Color Panels"}};
  int steps = 0;
  for (const auto& [button, layout, status] : cases) {
    Press(kColorPanel, button);
    EXPECT_EQ(Working(), ColorPanel(Source(), layout)) << button;
    EXPECT_EQ(Main().StatusText(), status);
    EXPECT_EQ(Steps(), ++steps);
  }
  Press(kColorPanel, "RadioButton4");  // already selected: nothing happens
  EXPECT_EQ(Steps(), steps);
}

// Panel 3 x 3 on a picture under 3 pixels leaves nothing to show; what follows must cope.
TEST_F(AdjustWindows, AnEmptyWorkingPictureIsRefusedWhereNothingCanBeDone) {
  Main().ShowNewPicture(TestPicture(2, 5), true);
  Open(kColorPanel);
  Press(kColorPanel, "RadioButton4");
  ASSERT_TRUE(Working().Empty());
  EXPECT_EQ(Main().StatusText(), "Color Panels");

  platform_.saveAnswers.push_back(FileChoice{Path("out.jpg"), 1});
  Main().OnSave();
  EXPECT_FALSE(Exists("out.jpg"));
  ASSERT_EQ(platform_.errors.size(), 1u);
  EXPECT_TRUE(platform_.errors[0].contains("no picture to save"))
      << platform_.errors[0].toStdString();
  Main().SetDisplaySize(250);

  Open(kStria);  // "For current": stripes over nothing
  Press(kStria, "Button1");
  EXPECT_TRUE(Working().Empty());
  Open(kEmboss);  // from the source, which is still there
  Press(kEmboss, "Button2");
  EXPECT_EQ(Working(), emboss(Source(), 100, 3));
  Main().OnUndo();
  Main().OnUndo();
  EXPECT_TRUE(Working().Empty());
  EXPECT_EQ(platform_.errors.size(), 1u);
}

TEST_F(AdjustWindows, ColorFilterPreviewsEachSwatchAndOkAppliesThePreview) {
  auto& window = dynamic_cast<PreviewWindow&>(Tool(kColorFilter));
  Open(kColorFilter);
  Press(kColorFilter, "Panel6");
  EXPECT_EQ(window.Preview(), ColorFilter(Source(), ColorFilterKind::Yellow));
  EXPECT_EQ(Child<PictureView>(kColorFilter, "Image2")->Image(), OpaqueImage(window.Preview()));
  ClickOn(Child(kColorFilter, "Image1"));  // Reset
  EXPECT_EQ(window.Preview(), Source());
  Press(kColorFilter, "Panel6");
  Press(kColorFilter, "Panel4");  // replaces, does not add
  EXPECT_EQ(Working(), Source());
  Press(kColorFilter, "Button1");
  EXPECT_EQ(Working(), ColorFilter(Source(), ColorFilterKind::Green));
  EXPECT_FALSE(Tool(kColorFilter).isVisible());
}

TEST_F(AdjustWindows, ColorVarietyAccumulatesClicksAndForCurrentStartsAgain) {
  Main().SetWorkingPicture(TestPicture(10, 30), true);
  auto& window = dynamic_cast<PreviewWindow&>(Tool(kColorVariety));
  Open(kColorVariety);
  for (const char* swatch : {"Panel6", "Panel6", "Panel3"}) Press(kColorVariety, swatch);
  EXPECT_EQ(window.Preview(), VarietyClicks(Source(), {4, 4, 1}));
  Child<QCheckBox>(kColorVariety, "CheckBox1")->setChecked(true);
  EXPECT_EQ(window.Preview(), TestPicture(10, 30));
  Press(kColorVariety, "Panel5");
  Press(kColorVariety, "Button1");
  EXPECT_EQ(Working(), variety(TestPicture(10, 30), 3));
  Open(kColorVariety);
  EXPECT_EQ(window.Preview(), Source());
}

}  // namespace
}  // namespace quillane
