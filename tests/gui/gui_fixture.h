// Shared set-up of the window tests: one QApplication for the test program, and a main window
// with all its tool windows on a scripted platform; a fresh folder on disk for the tests that
// read or write picture files; driving the tool windows by their control names.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tool_windows.h"
#include "codecs/picture_file.h"
#include "tests/gui/scripted_platform.h"
#include "ui/picture_view.h"
#include "ui/tool_window.h"

namespace quillane {

// The tool windows by their effect, so that no test depends on where an effect stands in the
// registry's list.
inline int ToolNumber(const char* effect) {
  return FindEffectByCliName(effect)->toolNumber;
}
inline const int kPencilSketch = ToolNumber("pencil-sketch");
inline const int kPenSketch = ToolNumber("pen-sketch");
inline const int kVuzorar = ToolNumber("vuzorar");
inline const int kPenAndInk = ToolNumber("pen-and-ink");
inline const int kRealism = ToolNumber("realism");
inline const int kPopArt = ToolNumber("pop-art");
inline const int kHslAdjust = ToolNumber("hsl-adjust");
inline const int kColorVariety = ToolNumber("color-variety");
inline const int kColorPanel = ToolNumber("color-panel");
inline const int kTexture = ToolNumber("texture");
inline const int kEmboss = ToolNumber("emboss");
inline const int kColorFilter = ToolNumber("color-filter");
inline const int kStria = ToolNumber("stria");

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "gui_tests";
  static char* argv[] = {name, nullptr};
  // The toolkit's list of input devices, made before the application object so that it is
  // gone only after it.
  QInputDevice::devices();
  // Never destroyed: the input devices that window activation and key clicks create are
  // registered in a list of the toolkit's that static destruction removes before a static
  // application object, whose end would then crash deleting them.
  static QApplication& app = *new QApplication(argc, argv);
  // What the windows remember between runs (recent pictures, dialog folders) goes to a folder
  // of the test program's own, never to the user's settings.
  static QTemporaryDir settings;
  static const bool settingsMoved = [] {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, settings.path());
    return true;
  }();
  (void)settingsMoved;
  return app;
}

// One device of the tests' own for every synthesized mouse event of the program. Like the
// application object it is never destroyed: the toolkit's default one outlives the application
// object, and a second static one crashes when the program exits.
inline const QPointingDevice& TestMouse() {
  static const QPointingDevice& mouse = *new QPointingDevice(
      "test mouse", 1, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic,
      QInputDevice::Capability::Position, 1, 3);
  return mouse;
}

// A left click on a control that reacts to the mouse itself (colour panels, thumbnails, tiles).
inline void ClickOn(QWidget* control) {
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(4, 4), QPointF(4, 4),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier, &TestMouse());
  QCoreApplication::sendEvent(control, &release);
}

// A small picture with a different colour in every pixel, so effects change it visibly.
inline Bitmap32 TestPicture(int width = 24, int height = 16) {
  Bitmap32 picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.At(x, y) = Pixel{static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 15),
                               static_cast<std::uint8_t>((x * y) % 256), 255};
  return picture;
}

// An effect that gives picture and leaves status in the status line.
inline EffectSpec Giving(Bitmap32 picture, std::string status) {
  return EffectSpec{.statusText = std::move(status),
                    .routine = [picture](const EffectInput&) { return picture; }};
}

// The picture as the document holds it once loaded: files keep no alpha.
inline Bitmap32 Opaque(Bitmap32 picture) {
  SetAlphaChannel(picture, 255);
  return picture;
}

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    main_ = std::make_unique<MainWindow>(platform_, TestPicture());
    CreateToolWindows(*main_);
    main_->show();
  }

  void TearDown() override { main_.reset(); }

  MainWindow& Main() { return *main_; }

  // A widget of the main window itself (not of a tool window) by object name.
  template <typename T>
  T* MainChild(const char* name) {
    return Main().centralWidget()->findChild<T*>(name);
  }

  QAction* MenuAction(const QString& name) { return Main().menuBar()->findChild<QAction*>(name); }
  void Click(const char* button, int times = 1) {
    for (int i = 0; i < times; ++i) MainChild<QToolButton>(button)->click();
  }
  PictureView* Image1() { return MainChild<PictureView>("Image1"); }
  const Bitmap32& Working() { return Main().Document().Working(); }
  const Bitmap32& Source() { return Main().Document().Source(); }

  ToolWindow& Tool(int number) { return *Main().ToolWindowAt(number); }

  template <typename T>
  T* ToolChild(int number, const char* name) {
    return Tool(number).findChild<T*>(name);
  }

  ScriptedPlatform platform_;
  std::unique_ptr<MainWindow> main_;
};

// A fresh folder on disk for each window test that reads or writes picture files.
class FileGuiTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
  }

  // The full path of name in the test's folder, as a dialog would return it.
  QString Path(const QString& name) const { return folder_.filePath(name); }
  std::string LocalPath(const QString& name) const { return Path(name).toStdString(); }
  bool Exists(const QString& name) const { return std::filesystem::exists(LocalPath(name)); }

  // The names directly in a folder of the test's folder ("" for the folder itself), sorted.
  std::vector<std::string> Entries(const QString& sub = QString()) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(LocalPath(sub)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  QTemporaryDir folder_;
};

// Driving the tool windows by their control names, and running their batches on real files.
class WindowTest : public FileGuiTest {
 protected:
  // Opens tool n from its menu entry.
  const EffectSpec& Open(int n) {
    MenuAction(QString::fromStdString(Tool(n).Spec().menuObjectName))->trigger();
    EXPECT_TRUE(Tool(n).isVisible());
    return Tool(n).Spec();
  }
  template <typename T = QWidget>
  T* Child(int n, const char* name) {
    T* child = ToolChild<T>(n, name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QString Text(int n, const char* label) { return Child<QLabel>(n, label)->text(); }
  void Slide(int n, const char* slider, int value) { Child<QSlider>(n, slider)->setValue(value); }
  void Press(int n, const char* button) { Child<QAbstractButton>(n, button)->click(); }
  int Steps() { return Main().Document().UndoCount(); }

  // Pictures saved as a.bmp, b.bmp ... in folder "in".
  void MakeInput(std::initializer_list<Bitmap32> pictures) {
    std::filesystem::create_directories(LocalPath("in"));
    char name = 'a';
    for (const Bitmap32& picture : pictures)
      SaveBitmap24(picture, LocalPath(QString("in/%1.bmp").arg(name++)));
  }
  // The picture in.name as the document holds it once loaded.
  Bitmap32 Input(const QString& name) { return Opaque(*LoadPictureFile(LocalPath("in/" + name))); }
  // Tool n converts folder "in" into "out" through its batch panel; the names in "out".
  std::vector<std::string> Convert(int n) {
    platform_.folderAnswers.push_back(Path("in"));
    Press(n, "SpeedButton2");
    Child<QLineEdit>(n, Tool(n).Spec().outputField.c_str())->setText(Path("out"));
    Press(n, "SpeedButton4");
    return Exists("out") ? Entries("out") : std::vector<std::string>{};
  }
};

}  // namespace quillane
