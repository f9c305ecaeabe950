#include "model/zrfTimeMath.h"

#include <cstdint>
#include <cstring>

namespace {

// A 128-bit two's complement value in two halves.
struct Fixed128 {
  uint64_t hi;
  uint64_t lo;
};

constexpr int kExponentBias = 1023;
constexpr int kSignificandBits = 52;
// Biased exponent at which the significand, as an integer, already counts
// units of 2^-64 s: value = m * 2^(e - 1075), scaled by 2^64 = m * 2^(e - 1011).
constexpr int kUnitExponent = kExponentBias + kSignificandBits - 64;
// Largest shift that keeps a 53-bit significand below 2^127.
constexpr int kMaxShift = 127 - (kSignificandBits + 1);

Fixed128 Saturated(bool negative) {
  return negative ? Fixed128{0x8000000000000000u, 0} : Fixed128{0x7FFFFFFFFFFFFFFFu, ~uint64_t(0)};
}

Fixed128 ToFixed(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int e = static_cast<int>((bits >> kSignificandBits) & 0x7FF);
  uint64_t m = bits & ((uint64_t(1) << kSignificandBits) - 1);
  if (e == 0x7FF) return Saturated(negative);  // infinity or NaN
  if (e != 0) m |= uint64_t(1) << kSignificandBits;

  Fixed128 v{0, 0};
  if (e >= kUnitExponent) {
    const int s = e - kUnitExponent;
    if (s > kMaxShift) return Saturated(negative);
    if (s == 0) {
      v.lo = m;
    } else if (s < 64) {
      v.lo = m << s;
      v.hi = m >> (64 - s);
    } else {
      v.hi = m << (s - 64);
    }
  } else {
    const int r = kUnitExponent - e;
    v.lo = r < 64 ? m >> r : 0;
  }
  if (negative) {
    v.lo = ~v.lo + 1;
    v.hi = ~v.hi + (v.lo == 0 ? 1 : 0);
  }
  return v;
}

}  // namespace

zrfTime zrfTimeAddSeconds(zrfTime t, double seconds) {
  const Fixed128 d = ToFixed(seconds);
  zrfTime r;
  r.fraction = t.fraction + d.lo;
  const uint64_t carry = r.fraction < d.lo ? 1 : 0;
  r.seconds = static_cast<int64_t>(static_cast<uint64_t>(t.seconds) + d.hi + carry);
  return r;
}
