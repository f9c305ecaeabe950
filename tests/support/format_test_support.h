#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/zrfByteWriter.h"
#include "support/error_code_test_support.h"

// A complete first segment of a little-endian version 4713 data file: group
// g and channel c holding the int32 values 1, 2, 3, no properties.
inline std::vector<uint8_t> ExampleSegment() {
  return {
      'Z', 'R', 'F', 'm', 0x0E, 0, 0, 0, 0x69, 0x12, 0, 0,     // tag, toc, version
      68, 0, 0, 0, 0, 0, 0, 0,                                 // next segment offset
      56, 0, 0, 0, 0, 0, 0, 0,                                 // raw data offset
      2, 0, 0, 0,                                              // object count
      4, 0, 0, 0, '/', '\'', 'g', '\'',                        // path /'g'
      0xFF, 0xFF, 0xFF, 0xFF,                                  // no data
      0, 0, 0, 0,                                              // property count
      8, 0, 0, 0, '/', '\'', 'g', '\'', '/', '\'', 'c', '\'',  // path /'g'/'c'
      20, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0,                     // length, type, dimension
      3, 0, 0, 0, 0, 0, 0, 0,                                  // value count
      0, 0, 0, 0,                                              // property count
      1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,                      // raw data
  };
}

// The same segment written big-endian: the table of contents stays
// little-endian, every other number is reversed.
inline std::vector<uint8_t> ExampleSegmentBigEndian() {
  return {
      'Z', 'R', 'F', 'm', 0x4E, 0, 0, 0, 0, 0, 0x12, 0x69,
      0, 0, 0, 0, 0, 0, 0, 68,
      0, 0, 0, 0, 0, 0, 0, 56,
      0, 0, 0, 2,
      0, 0, 0, 4, '/', '\'', 'g', '\'',
      0xFF, 0xFF, 0xFF, 0xFF,
      0, 0, 0, 0,
      0, 0, 0, 8, '/', '\'', 'g', '\'', '/', '\'', 'c', '\'',
      0, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 1,
      0, 0, 0, 0, 0, 0, 0, 3,
      0, 0, 0, 0,
      0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3,
  };
}

// A complete property entry: name length, name, type, then `value` as given.
inline std::vector<uint8_t> PropEntry(const std::string& name, uint32_t type,
                                      const std::vector<uint8_t>& value, bool bigEndian = false) {
  std::vector<uint8_t> out;
  zrfByteWriter w(out, bigEndian);
  w.u32(static_cast<uint32_t>(name.size()));
  w.bytes(name.data(), name.size());
  w.u32(type);
  w.bytes(value.data(), value.size());
  return out;
}

// A string property value: u32 length, then the text.
inline std::vector<uint8_t> StringValue(const std::string& text, bool bigEndian = false) {
  std::vector<uint8_t> out;
  zrfByteWriter w(out, bigEndian);
  w.u32(static_cast<uint32_t>(text.size()));
  w.bytes(text.data(), text.size());
  return out;
}
