// The numeric rules every pixel routine shares. Results must match to the last bit, so
// routines use these helpers and nothing else for rounding, truncation and clamping.
#pragma once

#include <cstdint>

#include "imaging/extended.h"

namespace quillane {

// Round to nearest, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), on an extended value
// (imaging/extended.h: the x87 80-bit arithmetic, carried out in integers). The caller forms
// the value in extended precision.
constexpr int Round(const Extended& v) {
  return static_cast<int>(v.Rounded());
}

// Truncation toward zero.
constexpr int Trunc(const Extended& v) {
  return static_cast<int>(v.Truncated());
}

// Max(0, Min(255, v)) on signed integers.
constexpr int ClampByte(int v) {
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Gray value of a pixel: Round(0.3 R + 0.59 G + 0.11 B) summed in extended precision in the
// order red, green, blue, clamped to a byte.
constexpr std::uint8_t GrayValue(int r, int g, int b) {
  // 100 times the sum is the whole number 30 R + 59 G + 11 B. For byte channels the extended
  // sum lies within 2^-54 of it / 100 (the constants within 2^-66 each, every rounding of a
  // value below 256 within 2^-57), and a sum that is not a half lies at least 1/100 from one,
  // so only an exact half needs the extended arithmetic, whose rounding errors decide it.
  const int hundred = 30 * r + 59 * g + 11 * b;
  if (((r | g | b) & ~0xFF) == 0 && hundred % 100 != 50)
    return static_cast<std::uint8_t>((hundred + 50) / 100);
  const Extended sum = 0.3_ext * r + 0.59_ext * g + 0.11_ext * b;
  return static_cast<std::uint8_t>(ClampByte(Round(sum)));
}

// a * b / c without overflow, rounded to the nearest integer with halves away from zero;
// -1 when c is 0, as the platform call this mirrors does.
constexpr int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t num = static_cast<std::int64_t>(a) * b;
  const std::int64_t den = c;
  const bool negative = (num < 0) != (den < 0);
  const std::int64_t an = num < 0 ? -num : num;
  const std::int64_t ad = den < 0 ? -den : den;
  const std::int64_t q = (2 * an + ad) / (2 * ad);
  return static_cast<int>(negative ? -q : q);
}

}  // namespace quillane
