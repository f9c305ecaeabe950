// Decoding and printing property and channel values.
#include "cell_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Turns the raw bytes of one value into a CellValue, and that into text or a number. DecodeCell
// picks the member to fill from the type code and records its choice in `kind`; CellNumber and
// CellText switch on `kind` and read the matching member. Floats and complex parts are printed
// through ShortestText, timestamps through CivilFromDays. The functions keep no state between
// calls. Timestamp arithmetic and the size and count texts work without a CellValue.
template <typename T>
T Load(const void* bytes) {
  T value;
  // Copying instead of casting the pointer keeps this valid for bytes at any alignment; the caller
  // must supply at least sizeof(T) of them.
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The type T decides how many digits are needed to read the same value back: 0.1f gives "0.1" as a
// float, but "0.10000000149011612" once widened to double.
template <typename T>
std::string ShortestText(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end comes from result.ptr. 64 characters are ample
  // for the shortest form of a double.
  return std::string(buffer, result.ptr);
}

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's
// algorithm, exact for every 64-bit day count we can meet here).
void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
  // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, so month
  // lengths follow one formula. Day 0 of 1970 becomes 719468: era 4, day 135080 of the era, year
  // 369 of the era, day 306 of the year, month index 10, which is January 1, and 369 + 1600 + 1 =
  // 1970.
  days += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down; dayOfEra
  // then stays within 0 to 146096.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  *day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  *month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

}  // namespace

// `bytes` must hold the full width of the type, as no length is checked. The default branch reads
// nothing from it.
CellValue DecodeCell(uint32_t type, const void* bytes) {
  CellValue v;
  switch (type) {
    case ZRF_TYPE_I8: v.kind = CellValue::Kind::kSigned; v.i = Load<int8_t>(bytes); break;
    case ZRF_TYPE_I16: v.kind = CellValue::Kind::kSigned; v.i = Load<int16_t>(bytes); break;
    case ZRF_TYPE_I32: v.kind = CellValue::Kind::kSigned; v.i = Load<int32_t>(bytes); break;
    case ZRF_TYPE_I64: v.kind = CellValue::Kind::kSigned; v.i = Load<int64_t>(bytes); break;
    case ZRF_TYPE_U8: v.kind = CellValue::Kind::kUnsigned; v.u = Load<uint8_t>(bytes); break;
    case ZRF_TYPE_U16: v.kind = CellValue::Kind::kUnsigned; v.u = Load<uint16_t>(bytes); break;
    case ZRF_TYPE_U32: v.kind = CellValue::Kind::kUnsigned; v.u = Load<uint32_t>(bytes); break;
    case ZRF_TYPE_U64: v.kind = CellValue::Kind::kUnsigned; v.u = Load<uint64_t>(bytes); break;
    case ZRF_TYPE_F32:
    case ZRF_TYPE_F32_UNIT:
      v.kind = CellValue::Kind::kFloat;
      v.re = Load<float>(bytes);
      // The float is widened into `re` without loss; `single` remembers its origin so that
      // CellText prints it with float digits.
      v.single = true;
      break;
    case ZRF_TYPE_F64:
    case ZRF_TYPE_F64_UNIT: v.kind = CellValue::Kind::kFloat; v.re = Load<double>(bytes); break;
    case ZRF_TYPE_BOOL: v.kind = CellValue::Kind::kBool; v.flag = Load<uint8_t>(bytes) != 0; break;
    case ZRF_TYPE_TIMESTAMP: v.kind = CellValue::Kind::kTimestamp; v.time = Load<zrfTimestamp>(bytes); break;
    case ZRF_TYPE_COMPLEX64: {
      const zrfComplex64 c = Load<zrfComplex64>(bytes);
      v.kind = CellValue::Kind::kComplex;
      v.re = c.re;
      v.im = c.im;
      v.single = true;
      break;
    }
    case ZRF_TYPE_COMPLEX128: {
      const zrfComplex128 c = Load<zrfComplex128>(bytes);
      v.kind = CellValue::Kind::kComplex;
      v.re = c.re;
      v.im = c.im;
      break;
    }
    default: v.kind = CellValue::Kind::kUnreadable; v.error = ZRF_ERR_UNKNOWN_TYPE; break;
  }
  return v;
}

// Lists the types that DecodeCell turns into a kind CellNumber can convert. Complex numbers and
// timestamps decode, but have no single number and are left out.
bool IsNumericType(uint32_t type) {
  switch (type) {
    case ZRF_TYPE_I8: case ZRF_TYPE_I16: case ZRF_TYPE_I32: case ZRF_TYPE_I64:
    case ZRF_TYPE_U8: case ZRF_TYPE_U16: case ZRF_TYPE_U32: case ZRF_TYPE_U64:
    case ZRF_TYPE_F32: case ZRF_TYPE_F64: case ZRF_TYPE_F32_UNIT: case ZRF_TYPE_F64_UNIT:
    case ZRF_TYPE_BOOL:
      return true;
    default:
      return false;
  }
}

double CellNumber(const CellValue& value) {
  switch (value.kind) {
    // Integers beyond 2^53 in magnitude may be rounded here; CellText prints them from the integer
    // itself and keeps every digit.
    case CellValue::Kind::kSigned: return static_cast<double>(value.i);
    case CellValue::Kind::kUnsigned: return static_cast<double>(value.u);
    case CellValue::Kind::kFloat: return value.re;
    case CellValue::Kind::kBool: return value.flag ? 1.0 : 0.0;
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

std::string CellText(const CellValue& value) {
  switch (value.kind) {
    case CellValue::Kind::kMissing: return "";
    case CellValue::Kind::kSigned: return std::to_string(value.i);
    case CellValue::Kind::kUnsigned: return std::to_string(value.u);
    // Narrowing back to float restores the decoded value exactly, because `re` was filled from a
    // float.
    case CellValue::Kind::kFloat: return value.single ? FloatText(static_cast<float>(value.re)) : DoubleText(value.re);
    case CellValue::Kind::kBool: return value.flag ? "true" : "false";
    case CellValue::Kind::kString: return value.text;
    case CellValue::Kind::kTimestamp: return TimestampText(value.time);
    case CellValue::Kind::kComplex: {
      const std::string re = value.single ? FloatText(static_cast<float>(value.re)) : DoubleText(value.re);
      std::string im = value.single ? FloatText(static_cast<float>(value.im)) : DoubleText(value.im);
      // A negative part brings its own sign; others, "nan" and "inf" included, need a plus to
      // separate the parts: 1.5 and 2 give "1.5+2i", 1.5 and -2 give "1.5-2i".
      if (im[0] != '-') im = "+" + im;
      return re + im + "i";
    }
    // The same text as a missing value, so callers that must tell them apart have to look at
    // `kind`.
    case CellValue::Kind::kUnreadable: return "";
  }
  return "";
}

std::string TypeName(uint32_t type) {
  switch (type) {
    case ZRF_TYPE_VOID: return "none";
    case ZRF_TYPE_I8: return "int8";
    case ZRF_TYPE_I16: return "int16";
    case ZRF_TYPE_I32: return "int32";
    case ZRF_TYPE_I64: return "int64";
    case ZRF_TYPE_U8: return "uint8";
    case ZRF_TYPE_U16: return "uint16";
    case ZRF_TYPE_U32: return "uint32";
    case ZRF_TYPE_U64: return "uint64";
    // The variants with a unit share the plain type's name, so the name cannot be mapped back to
    // one code.
    case ZRF_TYPE_F32: case ZRF_TYPE_F32_UNIT: return "float32";
    case ZRF_TYPE_F64: case ZRF_TYPE_F64_UNIT: return "float64";
    case ZRF_TYPE_F80: case ZRF_TYPE_F80_UNIT: return "float80";
    case ZRF_TYPE_STRING: return "string";
    case ZRF_TYPE_BOOL: return "bool";
    case ZRF_TYPE_TIMESTAMP: return "timestamp";
    case ZRF_TYPE_RAW8: return "raw64";
    case ZRF_TYPE_COMPLEX64: return "complex64";
    case ZRF_TYPE_COMPLEX128: return "complex128";
    case ZRF_TYPE_VOREX_RAW: return "device-raw";
    default: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "type-0x%X", static_cast<unsigned>(type));
      return buffer;
    }
  }
}

std::string DoubleText(double value) { return ShortestText(value); }
std::string FloatText(float value) { return ShortestText(value); }

std::string TimestampText(const zrfTimestamp& time) {
  // Rounded to the nearest nanosecond, which may carry into the seconds.
  int64_t seconds = time.seconds;
  // `fraction` counts units of 2^-64 s. The product with 10^9 needs about 94 bits, hence the
  // 128-bit type; adding 2^63 before the shift rounds to nearest. A fraction of 2^62 gives
  // 250000000.
  auto nanos = static_cast<uint64_t>(
      (static_cast<unsigned __int128>(time.fraction) * 1000000000u + (static_cast<unsigned __int128>(1) << 63)) >> 64);
  if (nanos == 1000000000u) {
    nanos = 0;
    // At the largest second the carry is dropped, since the increment would overflow.
    if (seconds < INT64_MAX) ++seconds;
  }
  const int64_t remainder = seconds % 86400;
  // Rounds toward the earlier day for times before 1970: -1 s has remainder -1, giving day -1 and
  // second 86399, so 1969-12-31T23:59:59.
  const int64_t days = seconds / 86400 - (remainder < 0 ? 1 : 0);
  const int64_t secondOfDay = remainder < 0 ? remainder + 86400 : remainder;
  int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days, &year, &month, &day);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, "%09llu", static_cast<unsigned long long>(nanos));
  // Drops trailing zeros three at a time but keeps three digits: "250000000" becomes "250",
  // "123456000" becomes "123456", and a whole second keeps "000".
  size_t digits = 9;
  while (digits > 3 && std::strncmp(fraction + digits - 3, "000", 3) == 0) digits -= 3;
  fraction[digits] = '\0';
  char buffer[96];
  // Years outside 0 to 9999 get a sign and at least five digits, such as "+10000" or "-00001".
  std::snprintf(buffer, sizeof buffer, year >= 0 && year <= 9999 ? "%04lld-%02u-%02uT%02d:%02d:%02d.%sZ"
                                                                  : "%+06lld-%02u-%02uT%02d:%02d:%02d.%sZ",
                static_cast<long long>(year), month, day, static_cast<int>(secondOfDay / 3600),
                static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60), fraction);
  return buffer;
}

zrfTimestamp TimestampPlus(zrfTimestamp time, double seconds) {
  // Far beyond any recording, and within reach of the seconds' type.
  constexpr double kReach = 0x1p62;
  // The negated comparison also catches NaN, for which every ordering test is false.
  if (!(std::fabs(seconds) < kReach)) seconds = std::isnan(seconds) ? 0 : std::copysign(kReach, seconds);
  // Rounding down keeps the rest non-negative even for a negative step. Adding -0.25 to 10.5 s
  // gives whole = -1 and a rest of 0.75; the fractions wrap to 0.25 with a carry, so the result is
  // 10.25 s.
  const double whole = std::floor(seconds);
  // The part below one second in units of 2^-64 s; rounding can reach 2^64.
  const double scaled = std::ldexp(seconds - whole, 64);
  // A tiny negative step leaves a rest that rounds to 1.0, and 2^64 does not fit the integer type,
  // so it is capped.
  const uint64_t fraction = scaled >= 0x1p64 ? UINT64_MAX : static_cast<uint64_t>(scaled);
  // Unsigned addition wraps at one whole second; a sum smaller than either operand reveals the
  // carry used in the next line.
  const uint64_t sum = time.fraction + fraction;
  time.seconds += static_cast<int64_t>(whole) + (sum < time.fraction ? 1 : 0);
  time.fraction = sum;
  return time;
}

std::string SizeText(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  double value = static_cast<double>(bytes) / 1024;
  size_t unit = 0;
  // The bound on `unit` keeps the index inside the table; the largest 64-bit count, about 16 EiB,
  // ends at its last entry.
  while (value >= 1024 && unit + 1 < sizeof kUnits / sizeof kUnits[0]) {
    value /= 1024;
    ++unit;
  }
  char buffer[32];
  // Keeps about three significant digits: 1536 gives "1.50 KiB", 10240 "10.0 KiB". The unit is
  // settled before rounding, so 1048575 gives "1024 KiB".
  std::snprintf(buffer, sizeof buffer, value < 10 ? "%.2f %s" : value < 100 ? "%.1f %s" : "%.0f %s", value,
                kUnits[unit]);
  return buffer;
}

std::string CountText(uint64_t count, const char* one, const char* many) {
  // Zero takes the plural.
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
