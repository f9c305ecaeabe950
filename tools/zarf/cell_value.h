#pragma once

#include <cstdint>
#include <string>

#include "zarf.h"

// One property value or channel value, as the library delivered it.
struct CellValue {
  enum class Kind { kMissing, kSigned, kUnsigned, kFloat, kBool, kString, kTimestamp, kComplex, kUnreadable };
  Kind kind = Kind::kMissing;
  int64_t i = 0;
  uint64_t u = 0;
  double re = 0;  // kFloat, and the real part of kComplex
  double im = 0;
  bool single = false;  // a 32-bit float or complex64: printed at that precision
  bool flag = false;
  std::string text;
  zrfTimestamp time{};
  int32_t error = 0;  // kUnreadable: the library's code
};

// Decodes a value of a fixed-width type from memory laid out as the library
// hands it out. Types without a fixed-width value give kUnreadable.
CellValue DecodeCell(uint32_t type, const void* bytes);

// Whether values of the type can be converted to one number.
bool IsNumericType(uint32_t type);
// The value as a number; NaN for values that are not numbers.
double CellNumber(const CellValue& value);

// The value as plain text: numbers in their shortest exact form, timestamps
// in ISO 8601 UTC, complex numbers as "RE+IMi", strings as they are.
std::string CellText(const CellValue& value);

// A data type's name: "int16", "float64", "string", "timestamp", ...
std::string TypeName(uint32_t type);

// Shortest decimal text that reads back as the same value; "nan", "inf"
// and "-inf" for the values that are not finite.
std::string DoubleText(double value);
std::string FloatText(float value);

// ISO 8601 UTC with fractional seconds, counting seconds from
// 1970-01-01T00:00:00Z: "2024-05-01T12:00:00.250Z". The fraction has 3, 6
// or 9 digits, as many as it needs (rounded to the nearest nanosecond).
std::string TimestampText(const zrfTimestamp& time);

// The instant `seconds` after `time` (before it for a negative number;
// NaN counts as 0, and more than 2^62 s as 2^62 s).
zrfTimestamp TimestampPlus(zrfTimestamp time, double seconds);

// A byte count for people: "812 B", "1.5 KiB", "3.25 MiB".
std::string SizeText(uint64_t bytes);

// A count with its noun: "1 segment", "3 segments".
std::string CountText(uint64_t count, const char* one, const char* many);
