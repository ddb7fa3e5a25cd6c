// Seeded random pictures for the comparisons of fast paths against their plain references, and
// the pixels that tests spell out.
#pragma once

#include <random>

#include "imaging/bitmap32.h"

namespace quillane {

// A pixel of red, green and blue levels (stored blue first), and a gray one.
inline Pixel RgbPixel(int r, int g, int b, int a = 255) {
  return Pixel{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
               static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(a)};
}
inline Pixel GrayPixel(int v, int a = 255) {
  return RgbPixel(v, v, v, a);
}

// Every byte random; when grayish, three pixels in four are gray with a random level.
inline Bitmap32 RandomPicture(int w, int h, unsigned seed, bool grayish = false) {
  std::mt19937 rng(seed);
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = rng();
      Pixel p{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
              static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
      if (grayish && (v >> 30) != 0) p.g = p.r = p.b;
      b.At(x, y) = p;
    }
  return b;
}

}  // namespace quillane
