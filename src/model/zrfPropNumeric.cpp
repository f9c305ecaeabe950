/*
 * Converts a property's value to one of four numeric types in two steps. The value is first
 * fetched through the virtual GetValue and widened into a common form, either 64 integer bits or a
 * double, together with its signedness. Each exported conversion then narrows that form to its own
 * result type, and the read-as function picks a conversion by the requested type code.
 */
#include "model/zrfPropNumeric.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/zrfThrow.h"
#include "model/zrfPropAbs.h"
#include "format/zrfTypeTable.h"

namespace {

// One numeric value in its widest form.
struct Number {
  bool isFloat;
  bool isSigned;
  uint64_t bits;  // integers, extended to 64 bits
  double real;    // floating values
};

// T must be exactly as wide as the value the property stores, because GetValue writes through an
// untyped pointer.
template <typename T>
T Load(const zrfPropAbs& prop) {
  T v;
  prop.GetValue(&v);
  return v;
}

// Signed types pass through int64_t so that the sign fills the upper bits: an int8 of -1 becomes
// 0xFFFFFFFFFFFFFFFF, while a uint8 of 255 stays 255.
Number Fetch(const zrfPropAbs& prop) {
  zrfDataType type = prop.GetType();
  if (type == zrfTypeF32Unit) type = zrfTypeF32;
  if (type == zrfTypeF64Unit) type = zrfTypeF64;
  switch (type) {
    case zrfTypeI8: return {false, true, uint64_t(int64_t(Load<int8_t>(prop))), 0};
    case zrfTypeI16: return {false, true, uint64_t(int64_t(Load<int16_t>(prop))), 0};
    case zrfTypeI32: return {false, true, uint64_t(int64_t(Load<int32_t>(prop))), 0};
    case zrfTypeI64: return {false, true, uint64_t(Load<int64_t>(prop)), 0};
    case zrfTypeU8: return {false, false, Load<uint8_t>(prop), 0};
    case zrfTypeU16: return {false, false, Load<uint16_t>(prop), 0};
    case zrfTypeU32: return {false, false, Load<uint32_t>(prop), 0};
    case zrfTypeU64: return {false, false, Load<uint64_t>(prop), 0};
    case zrfTypeF32: return {true, true, 0, double(Load<float>(prop))};
    case zrfTypeF64: return {true, true, 0, Load<double>(prop)};
    default: zrfRaise(ZRF_ERR_NOT_CONVERTIBLE);
  }
}

// Both powers of two are exact as doubles. The largest int64_t is not and would round up to 2^63,
// so the bounds are compared against these instead.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// Truncation toward zero without the undefined behaviour of an
// out-of-range conversion.
int64_t TruncToI64(double d) {
  // NaN compares false with both bounds, so without this test it would reach the cast.
  if (std::isnan(d)) return 0;
  if (d >= kTwo63) return std::numeric_limits<int64_t>::max();
  // Strictly less, since -2^63 itself still fits.
  if (d < -kTwo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

uint64_t IntegerBits(const Number& n) {
  return n.isFloat ? static_cast<uint64_t>(TruncToI64(n.real)) : n.bits;
}

}  // namespace

// Saturation happens at 64 bits, before the cut to 32: -1.5 gives 0xFFFFFFFF, 2^32 + 5 gives 5.
uint32_t zrfPropAsU32(const zrfPropAbs& prop) {
  return static_cast<uint32_t>(IntegerBits(Fetch(prop)));
}

int32_t zrfPropAsI32(const zrfPropAbs& prop) {
  return static_cast<int32_t>(static_cast<uint32_t>(IntegerBits(Fetch(prop))));
}

uint64_t zrfPropAsU64(const zrfPropAbs& prop) {
  const Number n = Fetch(prop);
  // Values from 2^63 up to 2^64 fit uint64_t but would saturate too early in the signed path. NaN
  // fails this test and becomes 0 below; -1.0 becomes all ones.
  if (n.isFloat && n.real >= kTwo63) {
    return n.real < kTwo64 ? static_cast<uint64_t>(n.real) : std::numeric_limits<uint64_t>::max();
  }
  return IntegerBits(n);
}

double zrfPropAsDouble(const zrfPropAbs& prop) {
  const Number n = Fetch(prop);
  if (n.isFloat) return n.real;
  // Signed bits must go back through int64_t, or -1 would read as about 1.8e19. Integers beyond
  // 2^53 may be rounded.
  return n.isSigned ? static_cast<double>(static_cast<int64_t>(n.bits)) : static_cast<double>(n.bits);
}

void zrfPropReadAs(const zrfPropAbs& prop, zrfDataType requested, void* dest) {
  switch (requested) {
    case zrfTypeU32: {
      // memcpy is used throughout, so dest needs no particular alignment.
      const uint32_t v = zrfPropAsU32(prop);
      std::memcpy(dest, &v, sizeof v);
      return;
    }
    case zrfTypeI32: {
      const int32_t v = zrfPropAsI32(prop);
      std::memcpy(dest, &v, sizeof v);
      return;
    }
    case zrfTypeU64: {
      const uint64_t v = zrfPropAsU64(prop);
      std::memcpy(dest, &v, sizeof v);
      return;
    }
    case zrfTypeF64: {
      const double v = zrfPropAsDouble(prop);
      std::memcpy(dest, &v, sizeof v);
      return;
    }
    default: zrfRaise(ZRF_ERR_NOT_CONVERTIBLE);
  }
}
