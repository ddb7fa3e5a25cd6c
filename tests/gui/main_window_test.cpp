// The main window: its history, zoom label and failures; effects that run on a thread of their
// own while the windows wait (the caller still sees the result at once, a second apply meanwhile
// is ignored, and nothing lands differently); zoom, the mouse wheel, panning and the quarter
// turns; the image size dialog; and the picture it shows.
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>
#include <chrono>
#include <future>
#include <stdexcept>

#include "app/image_size_dialog.h"
#include "data/startup_picture.h"
#include "document/run_effect.h"
#include "tests/gui/gui_fixture.h"
#include "tests/imaging/random_picture.h"

namespace quillane {
namespace {

Bitmap32 Flat(int w, int h, std::uint8_t v) {
  return Bitmap32(w, h, Pixel{v, v, v, 255});
}

class MainWindowTest : public GuiTest {
 protected:
  // Undo and Redo, each as toolbar button and menu entry, enabled as given.
  void ExpectUndoRedo(bool canUndo, bool canRedo) {
    EXPECT_EQ(MainChild<QToolButton>("SpeedButton3")->isEnabled(), canUndo);
    EXPECT_EQ(MenuAction("Undo1")->isEnabled(), canUndo);
    EXPECT_EQ(MainChild<QToolButton>("SpeedButton18")->isEnabled(), canRedo);
    EXPECT_EQ(MenuAction("Redo1")->isEnabled(), canRedo);
  }
  void Apply(const Bitmap32& result, const std::string& status) {
    ASSERT_TRUE(Main().ApplyEffect(Giving(result, status), {}, true));
  }
};

TEST(MainWindowStartUp, ShowsTheBuiltInPicture) {
  Application();
  ScriptedPlatform platform;
  MainWindow main(platform);
  main.show();
  const Bitmap32 startup = StartupPicture();
  EXPECT_EQ(main.Document().Opened(), startup);
  auto* picture = main.findChild<PictureView*>("Image1");
  EXPECT_EQ(picture->size(), QSize(521, 346));
  EXPECT_EQ(picture->Image(), OpaqueImage(startup));
  EXPECT_EQ(main.ActiveTool(), 0);
}

// The picture shown and its size after each step are the shown picture's test.
TEST_F(MainWindowTest, UndoAndRedoFollowTheHistory) {
  const Bitmap32 start = Working();
  Apply(Flat(60, 30, 10), "First");
  Apply(Flat(24, 16, 20), "Second");
  ExpectUndoRedo(true, false);

  Click("SpeedButton3");
  EXPECT_EQ(Main().StatusText(), "Undo");
  MenuAction("Undo1")->trigger();
  EXPECT_EQ(Working(), start);
  ExpectUndoRedo(false, true);

  MenuAction("Redo1")->trigger();
  EXPECT_EQ(Main().StatusText(), "Redo");
  EXPECT_EQ(Working(), Flat(60, 30, 10));

  // A new step discards what Redo could still reach.
  Apply(Flat(24, 16, 30), "Third");
  ExpectUndoRedo(true, false);

  // Undo with nothing to undo changes nothing, not even the status line.
  Main().OnUndo();
  Main().OnUndo();
  Main().SetStatusText("kept");
  Main().OnUndo();
  EXPECT_EQ(Working(), start);
  EXPECT_EQ(Main().StatusText(), "kept");
}

TEST_F(MainWindowTest, UndoSizesThePictureByTheZoomLabel) {
  // The label shows the zoom rounded to one decimal in the user's locale; Undo and Redo read
  // it back from there, while Renew uses the zoom itself.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(MainWindow::ZoomLabelText(1455.19), "1455,2%");  // and no group separator
  Apply(Flat(30, 20, 1), "Changed");
  MainChild<QLabel>("Label5")->setText("41,0%");
  EXPECT_EQ(Main().ZoomFromLabel(), 41.0);
  Main().OnUndo();
  EXPECT_EQ(Image1()->size(), QSize(10, 7));  // Round(24 * 0.41), Round(16 * 0.41)
  Main().OnRedo();
  EXPECT_EQ(Image1()->size(), QSize(12, 8));
  Main().OnRenew();
  EXPECT_EQ(Image1()->size(), QSize(24, 16));
  QLocale::setDefault(previous);
}

TEST_F(MainWindowTest, ANewPictureAndRenewResetTheHistoryButNotTheStatusLine) {
  Apply(Flat(24, 16, 5), "Changed");
  Main().ShowNewPicture(Bitmap32(8, 6, Pixel{1, 2, 3, 0}), true);
  const Bitmap32 opened(8, 6, Pixel{1, 2, 3, 255});
  ExpectUndoRedo(false, false);  // opening a file keeps the status line: the files' test

  Apply(Flat(30, 10, 5), "Changed again");
  Click("SpeedButton7");
  EXPECT_EQ(Working(), opened);
  EXPECT_EQ(Source(), opened);
  EXPECT_EQ(Image1()->size(), QSize(8, 6));
  ExpectUndoRedo(false, false);
  EXPECT_EQ(Main().StatusText(), "Changed again");
}

TEST_F(MainWindowTest, AFailingEffectChangesNothing) {
  Apply(Flat(24, 16, 5), "Before");
  const Bitmap32 working = Working();
  const int slot = Main().Document().CurrentSlot();

  EffectSpec failing = *FindEffect(1);
  failing.toolNumber = 2;
  failing.routine = [](const EffectInput&) -> Bitmap32 {
    throw std::runtime_error("Scan line index out of range");
  };
  ToolWindow window(failing, Main(), &Main());
  window.show();
  window.findChild<QPushButton*>("Button1")->click();

  EXPECT_EQ(platform_.errors, std::vector<QString>{"Scan line index out of range"});
  EXPECT_EQ(Working(), working);
  EXPECT_EQ(Main().Document().CurrentSlot(), slot);
  EXPECT_EQ(Main().StatusText(), "Before");
  EXPECT_FALSE(window.findChild<QToolButton*>("Button2")->isEnabled());
  EXPECT_EQ(Image1()->Image(), OpaqueImage(working));
}

TEST_F(MainWindowTest, DisplayImageFitsThumbnailsIntoTheirSquare) {
  PictureView thumbnail;
  const std::vector<std::pair<QSize, QRect>> cases = {
      {QSize(300, 200), QRect(2, 19, 105, 72)},
      {QSize(200, 300), QRect(19, 2, 72, 105)},
      // MulDiv rounds the half away from zero: 105 * 1 / 2 = 52.5 gives 53.
      {QSize(2, 1), QRect(2, 28, 105, 55)},
  };
  for (const auto& [size, expected] : cases) {
    thumbnail.SetPicture(Bitmap32(size.width(), size.height(), Pixel{0, 0, 0, 255}));
    Main().DisplayImage(thumbnail);
    EXPECT_EQ(thumbnail.geometry(), expected) << size.width() << "x" << size.height();
  }
  // An empty picture gets an empty control instead of a division by zero.
  EXPECT_EQ(MainWindow::DisplayImageGeometry(0, 0).size(), QSize(0, 0));
}

using EffectWhileBusy = GuiTest;

TEST_F(EffectWhileBusy, ASecondApplyWhileOneRunsIsIgnored) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  EffectSpec slow{.statusText = "First", .routine = [released](const EffectInput&) {
                    // Bounded so that a fault cannot hang the suite.
                    released.wait_for(std::chrono::seconds(60));
                    return Flat(24, 16, 1);
                  }};
  bool runningMeanwhile = false, secondApplied = true;
  Qt::CursorShape cursorMeanwhile = Qt::ArrowCursor;
  QString barMeanwhile = "not read", statusMeanwhile;
  Main().SetStatusText("Before");
  QTimer::singleShot(0, [&] {
    runningMeanwhile = Main().EffectRunning();
    barMeanwhile = Main().statusBar()->currentMessage();
    statusMeanwhile = Main().StatusText();
    cursorMeanwhile =
        QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    secondApplied = Main().ApplyEffect(Giving(Flat(24, 16, 2), "Second"), {}, true);
    release.set_value();
  });
  ASSERT_TRUE(Main().ApplyEffect(slow, {}, true));
  EXPECT_TRUE(runningMeanwhile);
  EXPECT_EQ(cursorMeanwhile, Qt::WaitCursor);
  // One text says what was done last: the status line's. The bar below it stays empty.
  EXPECT_EQ(barMeanwhile, "");
  EXPECT_EQ(statusMeanwhile, "Before");
  EXPECT_FALSE(secondApplied);
  EXPECT_FALSE(Main().EffectRunning());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Working(), Flat(24, 16, 1));
  EXPECT_EQ(Main().StatusText(), "First");
}

// Through the tool windows' OK buttons, for an effect that draws from the random sequence and
// one that does not: the same pictures, steps and random state as running them directly.
TEST_F(EffectWhileBusy, LandsAsTheEffectRunDirectly) {
  PictureDocument direct = Main().Document();
  for (const char* name : {"brume", "pencil-sketch", "brume"}) {
    const EffectSpec& effect = *FindEffectByCliName(name);
    Main().OpenTool(effect.toolNumber);
    Tool(effect.toolNumber).findChild<QPushButton*>("Button1")->click();
    RunEffect(direct, effect, {}, true);
    EXPECT_EQ(Working(), direct.Working()) << name;
    EXPECT_EQ(Main().Document().RandomState(), direct.RandomState()) << name;
    EXPECT_EQ(Main().Document().UndoCount(), direct.UndoCount()) << name;
    EXPECT_EQ(Main().StatusText().toStdString(), effect.statusText);
  }
}

class View : public GuiTest {
 protected:
  QString ZoomLabel() { return MainChild<QLabel>("Label5")->text(); }
  QScrollBar* Bar(Qt::Orientation o) {
    auto* box = MainChild<QScrollArea>("ScrollBox1");
    return o == Qt::Horizontal ? box->horizontalScrollBar() : box->verticalScrollBar();
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, Image1()->mapToGlobal(at), button, held, Qt::NoModifier,
                      &TestMouse());
    QApplication::sendEvent(Image1(), &event);
  }
};

TEST_F(View, ZoomStopsBeforeTheDisplayLeavesTheWidgetRange) {
  Click("SpeedButton5", 20);  // 0.8^15 is the last step at which 16 rows still show as one
  EXPECT_EQ(ZoomLabel(), "3.5%");
  EXPECT_EQ(Image1()->size(), QSize(1, 1));
  Main().ZoomToActualSize();
  Main().ShowNewPicture(Bitmap32(1000000, 1), true);
  Click("SpeedButton6", 15);  // 1.25^12 is the last step below the widget limit
  EXPECT_EQ(Image1()->size(), QSize(14551915, 15));
  // A wider picture opened at that zoom is held at the limit.
  Main().ShowNewPicture(Bitmap32(2000000, 1), true);
  EXPECT_EQ(Image1()->size(), QSize(QWIDGETSIZE_MAX, 15));
}

TEST_F(View, TheWheelZoomsOverThePictureOnlyAndCtrlWheelAnywhere) {
  Main().ShowNewPicture(Bitmap32(2000, 1500), true);
  const struct {
    const char* widget;
    int turn;  // positive: away from the user
    Qt::KeyboardModifiers modifiers;
    const char* label;
  } cases[] = {
      {"SpeedButton1", -120, Qt::NoModifier, "100%"},        // over the toolbar: nothing
      {"Image1", -120, Qt::NoModifier, "125.0%"},            // towards the user: in
      {"Image1", -1, Qt::NoModifier, "156.3%"},              // a step per message, however short
      {"ScrollBox1", 240, Qt::NoModifier, "125.0%"},         // away from the user: out
      {"SpeedButton1", 120, Qt::ControlModifier, "156.3%"},  // with Ctrl, away is in
      {"Image1", 60, Qt::ControlModifier, "156.3%"},         // half a notch waits for
      {"Image1", 60, Qt::ControlModifier, "195.3%"},         // the other half
  };
  for (const auto& c : cases) {
    QWidget* widget = MainChild<QWidget>(c.widget);
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, c.turn), Qt::NoButton, c.modifiers, Qt::NoScrollPhase, false,
                      Qt::MouseEventNotSynthesized, &TestMouse());
    QApplication::sendEvent(widget, &event);
    EXPECT_EQ(ZoomLabel(), c.label) << c.widget << " " << c.turn;
    EXPECT_EQ(Bar(Qt::Vertical)->value(), 0) << "the scroll box does not scroll";
  }
  // The View menu's entries run the buttons' zoom; Ctrl+= is the one key of its own.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  QTest::keyClick(&Main(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(ZoomLabel(), "244.1%");
}

TEST_F(View, RightDragPansAndOnlyAStillRightClickOpensTheContextMenu) {
  const struct {
    QSize picture;
    Qt::MouseButton button;
    QPoint to;
    QPoint scrolled;
    bool menu;
  } cases[] = {
      {{2000, 1500}, Qt::RightButton, {100, 100}, {0, 0}, true},   // a click
      {{2000, 1500}, Qt::RightButton, {60, 70}, {40, 30}, false},  // a drag that scrolls
      {{24, 16}, Qt::RightButton, {60, 70}, {0, 0}, true},         // the picture fits
      {{2000, 1500}, Qt::LeftButton, {60, 70}, {0, 0}, false},     // left does neither
  };
  auto* menu = Main().findChild<QMenu*>("PopupMenu1");
  for (const auto& c : cases) {
    Main().ShowNewPicture(Bitmap32(c.picture.width(), c.picture.height()), true);
    Mouse(QEvent::MouseButtonPress, {100, 100}, c.button, c.button);
    Mouse(QEvent::MouseMove, c.to, Qt::NoButton, c.button);
    Mouse(QEvent::MouseButtonRelease, c.to, c.button, Qt::NoButton);
    EXPECT_EQ(QPoint(Bar(Qt::Horizontal)->value(), Bar(Qt::Vertical)->value()), c.scrolled);
    EXPECT_EQ(menu->isVisible(), c.menu) << c.to.x();
    menu->hide();
  }
}

TEST_F(View, RotationTurnsBothPicturesAndResetsTheHistory) {
  Main().ShowNewPicture(Bitmap32(640, 480, Pixel{9, 9, 9, 255}), true);
  Main().SetWorkingPicture(Bitmap32(640, 480, Pixel{5, 5, 5, 255}), true);
  Click("SpeedButton6");
  Bar(Qt::Horizontal)->setValue(50);
  Click("SpeedButton12");
  EXPECT_EQ(Working(), Bitmap32(478, 640, Pixel{5, 5, 5, 255}));
  EXPECT_EQ(Source(), Bitmap32(478, 640, Pixel{9, 9, 9, 255}));
  EXPECT_FALSE(MainChild<QToolButton>("SpeedButton3")->isEnabled());
  EXPECT_EQ(Image1()->size(), QSize(598, 800));
  EXPECT_EQ(Bar(Qt::Horizontal)->value(), 0);
  // Too thin to turn: said so, and nothing changes.
  Main().ShowNewPicture(Bitmap32(2, 1, Pixel{1, 1, 1, 255}), true);
  Click("SpeedButton12");
  EXPECT_EQ(Working(), Bitmap32(2, 1, Pixel{1, 1, 1, 255}));
  EXPECT_EQ(platform_.messages.size(), 1u);
}

class ImageSizeDialog : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Main().ShowNewPicture(Bitmap32(521, 346, Pixel{7, 8, 9, 255}), true);
    Click("SpeedButton4");
  }
  QLineEdit* Field(const char* name) { return Main().ImageSize().findChild<QLineEdit*>(name); }
  void Press(const char* name) { Main().ImageSize().findChild<QAbstractButton*>(name)->click(); }
  QSize Picture() { return QSize(Working().Width(), Working().Height()); }
};

TEST_F(ImageSizeDialog, TypedWidthHoldsTheRatioAndEnterAppliesOnce) {
  EXPECT_EQ(Field("Edit1")->text() + " " + Field("Edit2")->text(), "521 346");
  Field("Edit1")->clear();
  QTest::keyClicks(Field("Edit1"), "400");
  EXPECT_EQ(Field("Edit2")->text(), "266");
  // The Tab that moves on arrives as a key release in the height field: nothing is recomputed.
  QTest::keyRelease(Field("Edit2"), Qt::Key_Tab);
  EXPECT_EQ(Field("Edit1")->text(), "400");
  QTest::keyClick(Field("Edit1"), Qt::Key_Return);
  EXPECT_EQ(Picture(), QSize(399, 266));  // 400 / 521 rounds downward
  EXPECT_EQ(Source().Width(), 399);
  EXPECT_FALSE(Main().ImageSize().isVisible());
  Main().OnUndo();
  EXPECT_EQ(Picture(), QSize(521, 346));

  // Shown again, it starts from the picture; "-" and "+" step both fields.
  Main().findChild<QAction*>("Imagesize2")->trigger();
  Press("SpeedButton1");
  EXPECT_EQ(Field("Edit1")->text() + " " + Field("Edit2")->text(), "417 277");
  Field("Edit1")->setText("521");
  Field("Edit2")->setText("346");
  Press("SpeedButton2");
  EXPECT_EQ(Field("Edit1")->text() + " " + Field("Edit2")->text(), "651 432");
  EXPECT_TRUE(platform_.messages.empty() && platform_.errors.empty());
}

TEST_F(ImageSizeDialog, RefusedSizesChangeNothingAndKeepTheDialogOpen) {
  const QString invalid = "Please input a valid integer value.";
  const struct {
    QString width, height, message, error;
  } cases[] = {
      {"4a0", "346", invalid, {}},
      {"400", "0", invalid, {}},
      {"1", "346", invalid, {}},  // would resample to 0 pixels wide
      {"99999999999", "346", {}, "'99999999999' is not a valid integer value."},
      {"100000",
       "100000",
       "A picture of 100000 by 100000 pixels is larger than the " +
           QLocale().toString(qint64{268435456}) + " pixels a picture may have.",
       {}},
  };
  for (const auto& c : cases) {
    platform_.messages.clear();
    platform_.errors.clear();
    Field("Edit1")->setText(c.width);
    Field("Edit2")->setText(c.height);
    Press("Button1");
    EXPECT_EQ(Picture(), QSize(521, 346)) << c.width.toStdString();
    EXPECT_TRUE(Main().ImageSize().isVisible());
    EXPECT_EQ(platform_.messages.empty() ? QString() : platform_.messages[0].text, c.message);
    EXPECT_EQ(platform_.errors,
              c.error.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.error});
  }
  Press("Button2");
  EXPECT_FALSE(Main().ImageSize().isVisible());
  EXPECT_FALSE(Main().Document().CanUndo());
}

// The picture control shows the document's working picture itself, while history states are
// packed and made ready in the background: after every action it must show exactly the
// working picture, whether the action came while that work was still running or after it
// ended, and a picture once shown must never change under anyone still holding it.
class ShownPicture : public GuiTest {
 protected:
  void Resize(int w, int h) {
    Main().OnImageSize();
    Main().ImageSize().findChild<QLineEdit*>("Edit1")->setText(QString::number(w));
    Main().ImageSize().findChild<QLineEdit*>("Edit2")->setText(QString::number(h));
    Main().ImageSize().findChild<QAbstractButton*>("Button1")->click();
  }

  // Runs the actions from a freshly opened picture, each checked as it is shown; the working
  // pictures in turn.
  std::vector<Bitmap32> RunActions(bool waitForBackground) {
    const EffectSpec& emboss = *FindEffectByCliName("emboss");
    const EffectSpec& hsl = *FindEffectByCliName("hsl-adjust");
    const std::vector<std::pair<std::string, std::function<void()>>> actions = {
        {"OK emboss", [&] { Main().ApplyEffect(emboss, emboss.Defaults(), true); }},
        {"OK HSL", [&] { Main().ApplyEffect(hsl, hsl.Defaults(), true); }},
        {"OK emboss again", [&] { Main().ApplyEffect(emboss, emboss.Defaults(), true); }},
        {"undo", [&] { Main().OnUndo(); }},
        {"undo again", [&] { Main().OnUndo(); }},
        {"redo", [&] { Main().OnRedo(); }},
        {"undo after redo", [&] { Main().OnUndo(); }},
        {"OK after undo", [&] { Main().ApplyEffect(hsl, hsl.Defaults(), true); }},
        {"resize", [&] { Resize(157, 93); }},
        {"undo the resize", [&] { Main().OnUndo(); }},
        {"redo the resize", [&] { Main().OnRedo(); }},
        {"rotate", [&] { Main().OnRotateClockwise(); }},
        {"OK after rotate", [&] { Main().ApplyEffect(emboss, emboss.Defaults(), true); }},
        {"undo after rotate", [&] { Main().OnUndo(); }},
        {"renew", [&] { Main().OnRenew(); }},
        {"undo after renew", [&] { Main().OnUndo(); }},
    };
    Main().ShowNewPicture(RandomPicture(311, 187, 4), true);
    std::vector<Bitmap32> states;
    std::vector<QImage> held;  // what a painting in progress might still hold
    for (const auto& [name, action] : actions) {
      if (waitForBackground) PictureDocument::WaitForHistoryPacking();
      action();
      const Bitmap32& working = Working();
      EXPECT_EQ(Image1()->Image(), OpaqueImage(working)) << name;
      EXPECT_EQ(Image1()->size(), QSize(working.Width(), working.Height())) << name;
      states.push_back(working);
      held.push_back(Image1()->Image());
    }
    PictureDocument::WaitForHistoryPacking();
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_EQ(held[i], OpaqueImage(states[i])) << actions[i].first << " held";
    return states;
  }
};

TEST_F(ShownPicture, IsTheWorkingPictureAfterEveryActionDuringAndAfterBackgroundWork) {
  const std::vector<Bitmap32> during = RunActions(false);
  const std::vector<Bitmap32> after = RunActions(true);
  ASSERT_EQ(during.size(), after.size());
  for (std::size_t i = 0; i < during.size(); ++i) EXPECT_EQ(during[i], after[i]) << i;
  // Each step back or forward gives the state it names.
  const std::pair<std::size_t, std::size_t> same[] = {{3, 1}, {4, 0},  {5, 1},   {6, 0},
                                                      {9, 7}, {10, 8}, {13, 11}, {15, 14}};
  for (auto [step, state] : same) EXPECT_EQ(during[step], during[state]) << step;
  EXPECT_EQ(during[14], Opaque(RandomPicture(311, 187, 4)));
  EXPECT_TRUE(platform_.errors.empty());
  EXPECT_TRUE(platform_.messages.empty());
}

}  // namespace
}  // namespace quillane
