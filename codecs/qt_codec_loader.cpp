// Finds the Qt image module's table: linked into this program, or loaded on first use.
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "codecs/qt_codec_table.h"

// Present only in a program that links qt_codec.cpp.
extern "C" const quillane::codecs::QtCodecTable* quillane_qt_codec_table() __attribute__((weak));

namespace quillane::codecs {
namespace {

constexpr const char* kModuleName = "quillane-qt-codec.so";
std::atomic<bool> quiet{false};

// QUILLANE_QT_CODEC names the module to load (for a relocated install); else it is looked for
// in the library folder beside the program's (where make install puts it), then, for programs
// run from the build tree, in the build tree.
std::string ModulePath() {
  if (const char* chosen = std::getenv("QUILLANE_QT_CODEC"); chosen != nullptr && *chosen)
    return chosen;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return QUILLANE_QT_CODEC_BUILT;
  const std::filesystem::path installed =
      (self.parent_path() / QUILLANE_QT_CODEC_FROM_BINDIR / kModuleName).lexically_normal();
  const std::string buildTree = QUILLANE_BUILD_TREE "/";
  if (self.string().compare(0, buildTree.size(), buildTree) == 0 &&
      !std::filesystem::exists(installed, error))
    return QUILLANE_QT_CODEC_BUILT;
  return installed.string();
}

struct Loaded {
  const QtCodecTable* table = nullptr;
  std::string error;
};

const Loaded& Load() {
  static const Loaded loaded = [] {
    Loaded result;
    if (&::quillane_qt_codec_table != nullptr) {
      result.table = ::quillane_qt_codec_table();
    } else {
      const std::string path = ModulePath();
      void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      using Entry = const QtCodecTable* (*)();
      const auto entry = module == nullptr
                             ? nullptr
                             : reinterpret_cast<Entry>(::dlsym(module, "quillane_qt_codec_table"));
      if (entry != nullptr) {
        result.table = entry();
      } else {
        const char* why = ::dlerror();
        result.error = "Quillane's Qt image module (" + std::string(kModuleName) +
                       ") cannot be loaded" + (why != nullptr ? std::string(": ") + why : "");
      }
    }
    if (result.table != nullptr && quiet) result.table->quietMessages();
    return result;
  }();
  return loaded;
}

const QtCodecTable& Table() {
  const Loaded& loaded = Load();
  if (loaded.table == nullptr) throw PictureFileError(loaded.error);
  return *loaded.table;
}

}  // namespace

void QuietQtMessages() {
  quiet = true;
}

Bitmap32 DecodeWithQt(Bytes data, QtFormat format, std::int64_t maxPixels) {
  return Table().decode(data, format, maxPixels);
}

std::vector<std::uint8_t> EncodePng(const Bitmap32& picture) {
  return Table().encodePng(picture);
}

}  // namespace quillane::codecs
