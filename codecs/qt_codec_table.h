// Where the Qt image readers and writer come in. They live in a module of their own, loaded when
// a file first needs them: Qt's libraries take longer to load than quillane-cli needs to turn a
// JPEG into another, and most of its commands never read a bitmap, icon or GIF nor write a PNG.
// A program that links Qt anyway (the window, the tests) links them directly instead.
#pragma once

#include "codecs/codec_internal.h"

namespace quillane::codecs {

struct QtCodecTable {
  Bitmap32 (*decode)(Bytes data, QtFormat format, std::int64_t maxPixels);
  std::vector<std::uint8_t> (*encodePng)(const Bitmap32& picture);
  // Leaves out the warnings Qt's readers print about a damaged file, which the caller reports
  // in its own words; critical and fatal messages still show.
  void (*quietMessages)();
};

// Qt's warnings about damaged files are left out from the first use on (the command line's
// choice); call before the first picture is read.
void QuietQtMessages();

}  // namespace quillane::codecs

// The table of qt_codec.cpp: what the module exports, and what a program that links those objects
// directly provides (weakly referenced, so that a program without them loads the module).
extern "C" const quillane::codecs::QtCodecTable* quillane_qt_codec_table();
