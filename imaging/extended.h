// Extended precision: the x87 80-bit format (sign, 64-bit significand, wide exponent) with
// every operation rounded to 64 significant bits, halves to even. It is carried out in
// integers, so results are the same bytes on every processor whatever its long double is.
//
// Only finite values are kept exactly. Anything else (a quotient by zero, the square root of
// a negative number, a non-finite double) becomes an invalid value that every operation
// carries along and that compares unordered with everything, as a NaN does. Exponents are
// plain ints, so the tiny and huge values where x87 would go subnormal or overflow never
// arise in the sizes and levels this program works with.
#pragma once

#include <bit>
#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>

namespace quillane {

class Extended {
 public:
  __extension__ using Wide = unsigned __int128;

  constexpr Extended() = default;
  template <std::integral T>
  constexpr Extended(T v) {  // NOLINT(google-explicit-constructor): exact, as in x87
    if constexpr (std::is_signed_v<T>) {
      const auto wide = static_cast<std::int64_t>(v);
      *this = FromParts(
          wide < 0, 0,
          wide < 0 ? 0 - static_cast<std::uint64_t>(wide) : static_cast<std::uint64_t>(wide));
    } else {
      *this = FromParts(false, 0, static_cast<std::uint64_t>(v));
    }
  }
  // Exact: every double is an extended value.
  constexpr Extended(double v) {  // NOLINT(google-explicit-constructor)
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
      invalid_ = true;
    } else if (biased == 0) {
      *this = FromParts(negative, -1074, fraction);
    } else {
      *this = FromParts(negative, biased - 1075, fraction | std::uint64_t{1} << 52);
    }
  }
  // A long double would carry whatever width the platform gives it: say Extended instead.
  Extended(long double) = delete;

  // negative ? -1 : 1 times significand * 2^exponent, rounded once to 64 bits.
  static constexpr Extended FromParts(bool negative, int exponent, Wide significand,
                                      bool sticky = false) {
    Extended out;
    out.negative_ = negative;
    if (significand == 0) return out;
    const auto high = static_cast<std::uint64_t>(significand >> 64);
    const int top = high != 0 ? 127 - std::countl_zero(high)
                              : 63 - std::countl_zero(static_cast<std::uint64_t>(significand));
    if (top <= 63) {
      // Nothing is lost (callers keep enough bits that sticky is then never set).
      out.significand_ = static_cast<std::uint64_t>(significand << (63 - top));
      out.exponent_ = exponent - (63 - top);
      return out;
    }
    const int shift = top - 63;
    auto kept = static_cast<std::uint64_t>(significand >> shift);
    const Wide rest = significand & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    const bool up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
    out.exponent_ = exponent + shift;
    if (up && ++kept == 0) {
      kept = std::uint64_t{1} << 63;
      ++out.exponent_;
    }
    out.significand_ = kept;
    return out;
  }

  static constexpr Extended Invalid() {
    Extended out;
    out.invalid_ = true;
    return out;
  }

  constexpr bool IsFinite() const { return !invalid_; }
  constexpr bool IsZero() const { return !invalid_ && significand_ == 0; }
  constexpr bool IsNegative() const { return negative_ && significand_ != 0; }
  constexpr bool SignBit() const { return negative_; }
  // The value is Significand() * 2^Exponent(), the significand's top bit set unless it is 0.
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr int Exponent() const { return exponent_; }

  constexpr Extended operator-() const {
    Extended out = *this;
    out.negative_ = !negative_;
    return out;
  }

  friend constexpr Extended operator*(const Extended& a, const Extended& b) {
    if (a.invalid_ || b.invalid_) return Invalid();
    return FromParts(a.negative_ != b.negative_, a.exponent_ + b.exponent_,
                     Wide{a.significand_} * b.significand_);
  }

  friend constexpr Extended operator/(const Extended& a, const Extended& b) {
    if (a.invalid_ || b.invalid_ || b.significand_ == 0) return Invalid();
    const bool negative = a.negative_ != b.negative_;
    if (a.significand_ == 0) return FromParts(negative, 0, 0);
    // Both significands lie in [2^63, 2^64), so the quotient of a * 2^64 by b has 64 or 65
    // bits; one more is taken from the remainder when it has 64, and what is left of the
    // remainder only says whether anything lies below.
    const Wide num = Wide{a.significand_} << 64;
    Wide q = num / b.significand_;
    Wide r = num % b.significand_;
    int exponent = a.exponent_ - b.exponent_ - 64;
    if ((q >> 64) == 0) {
      r <<= 1;
      q <<= 1;
      --exponent;
      if (r >= b.significand_) {
        q |= 1;
        r -= b.significand_;
      }
    }
    return FromParts(negative, exponent, q, r != 0);
  }

  friend constexpr Extended operator+(const Extended& a, const Extended& b) {
    if (a.invalid_ || b.invalid_) return Invalid();
    if (b.significand_ == 0) return a.significand_ == 0 ? Sum(a, b) : a;
    if (a.significand_ == 0) return b;
    return Sum(a, b);
  }
  friend constexpr Extended operator-(const Extended& a, const Extended& b) { return a + -b; }

  Extended& operator+=(const Extended& b) { return *this = *this + b; }
  Extended& operator-=(const Extended& b) { return *this = *this - b; }
  Extended& operator*=(const Extended& b) { return *this = *this * b; }
  Extended& operator/=(const Extended& b) { return *this = *this / b; }

  friend constexpr std::partial_ordering operator<=>(const Extended& a, const Extended& b) {
    if (a.invalid_ || b.invalid_) return std::partial_ordering::unordered;
    const int sa = a.significand_ == 0 ? 0 : (a.negative_ ? -1 : 1);
    const int sb = b.significand_ == 0 ? 0 : (b.negative_ ? -1 : 1);
    if (sa != sb || sa == 0) return sa <=> sb;
    const std::strong_ordering magnitude = a.exponent_ != b.exponent_
                                               ? a.exponent_ <=> b.exponent_
                                               : a.significand_ <=> b.significand_;
    return sa > 0 ? magnitude : 0 <=> magnitude;
  }
  friend constexpr bool operator==(const Extended& a, const Extended& b) {
    return (a <=> b) == std::partial_ordering::equivalent;
  }

  // The nearest double, halves to even (for values inside double's normal range).
  explicit operator double() const {
    if (invalid_) return std::nan("");
    if (significand_ == 0) return negative_ ? -0.0 : 0.0;
    // Drop the low 11 bits, rounding half to even; a carry to 2^53 is still exact.
    const std::uint64_t keep = significand_ >> 11;
    const std::uint64_t rest = significand_ & 0x7FF;
    const std::uint64_t m = keep + ((rest > 0x400 || (rest == 0x400 && (keep & 1) != 0)) ? 1 : 0);
    const double v = std::ldexp(static_cast<double>(m), exponent_ + 11);
    return negative_ ? -v : v;
  }

  // The whole part toward zero, with the fraction dropped (for |v| < 2^63).
  constexpr std::int64_t Truncated() const {
    if (invalid_ || significand_ == 0 || exponent_ <= -64) return 0;
    const std::uint64_t whole =
        exponent_ >= 0 ? significand_ << exponent_ : significand_ >> -exponent_;
    return negative_ ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
  }

  // The nearest whole number, halves to the even one (for |v| < 2^63).
  constexpr std::int64_t Rounded() const {
    if (invalid_ || significand_ == 0 || exponent_ <= -65) return 0;
    if (exponent_ >= 0) return Truncated();
    const int shift = -exponent_;  // 1 .. 64
    const Wide whole = Wide{significand_} >> shift;
    const Wide rest = Wide{significand_} & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    const Wide near = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
    return negative_ ? -static_cast<std::int64_t>(near) : static_cast<std::int64_t>(near);
  }

  // The largest whole number not above the value (for |v| < 2^63).
  constexpr std::int64_t Floored() const {
    const std::int64_t t = Truncated();
    return IsNegative() && Extended(t) != *this ? t - 1 : t;
  }

  // The square root rounded to 64 bits, halves to even, as x87's fsqrt gives it.
  friend constexpr Extended Sqrt(const Extended& v) {
    if (v.invalid_ || v.IsNegative()) return v.significand_ == 0 ? v : Invalid();
    if (v.significand_ == 0) return v;
    // m = significand * 2^k lies in [2^126, 2^128) with exponent - k even; its whole square
    // root s has 64 bits. The root lies above s + 1/2 exactly when m > s^2 + s, and never on
    // it (m is whole, (s + 1/2)^2 is not).
    const int k = (v.exponent_ & 1) != 0 ? 63 : 64;
    const Wide m = Wide{v.significand_} << k;
    Wide s = 0;
    Wide rest = m;
    for (Wide bit = Wide{1} << 126; bit != 0; bit >>= 2) {
      if (rest >= s + bit) {
        rest -= s + bit;
        s = (s >> 1) + bit;
      } else {
        s >>= 1;
      }
    }
    // Now s = floor(sqrt(m)) and rest = m - s^2.
    return FromParts(false, (v.exponent_ - k) / 2, s + (rest > s ? 1 : 0));
  }

 private:
  // a + b for nonzero finite values (or both zero).
  static constexpr Extended Sum(Extended a, Extended b) {
    if (a.significand_ == 0) return FromParts(a.negative_ && b.negative_, 0, 0);
    const bool aSmaller =
        a.exponent_ != b.exponent_ ? a.exponent_ < b.exponent_ : a.significand_ < b.significand_;
    if (aSmaller) {
      const Extended t = a;
      a = b;
      b = t;
    }
    // 62 spare bits below each significand: when the smaller one loses bits it is at least
    // 63 places down, so the difference keeps its top bit at 124 or above and the lost bits
    // can only matter as "something below" (sticky).
    const Wide big = Wide{a.significand_} << 62;
    Wide small = Wide{b.significand_} << 62;
    const int distance = a.exponent_ - b.exponent_;
    bool sticky = false;
    if (distance >= 127) {
      small = 0;
      sticky = true;
    } else if (distance > 0) {
      sticky = (small & ((Wide{1} << distance) - 1)) != 0;
      small >>= distance;
    }
    const int exponent = a.exponent_ - 62;
    if (a.negative_ == b.negative_) return FromParts(a.negative_, exponent, big + small, sticky);
    // The true difference is big - small - (a fraction when sticky): one less, plus a fraction.
    const Wide difference = big - small - (sticky ? 1 : 0);
    if (difference == 0) return FromParts(false, 0, 0);
    return FromParts(a.negative_, exponent, difference, sticky);
  }

  bool negative_ = false;
  bool invalid_ = false;
  int exponent_ = 0;
  std::uint64_t significand_ = 0;
};

namespace extended_literal {

// The extended value nearest to a decimal number written as digits, an optional point and
// optional further digits (at most 19 digits in all).
consteval Extended Parse(const char* text) {
  std::uint64_t digits = 0;
  std::uint64_t scale = 1;
  bool afterPoint = false;
  int count = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    if (*p == '\'') continue;
    if (*p < '0' || *p > '9' || ++count > 19) throw "a decimal number of up to 19 digits";
    digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    if (afterPoint) scale *= 10;
  }
  // Both whole numbers are exact, so the quotient is rounded once.
  return Extended(digits) / Extended(scale);
}

}  // namespace extended_literal

// 0.3_ext is the extended value nearest to 0.3, as the constant 0.3 written for x87 is.
consteval Extended operator""_ext(const char* text) {
  return extended_literal::Parse(text);
}

}  // namespace quillane
