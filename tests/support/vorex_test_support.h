/*
 * Builds the byte images of device index entries and scale properties, so that tests can lay out
 * files without the library's own writer. FcIdx and DlIdx hand VorexIdx a lambda that writes one
 * record; VorexIdx puts the common head and the width list around the records. The property
 * helpers go through PropOf. The `big` flag passed here has to match the byte order of the segment
 * the bytes end up in.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "support/e2e_test_support.h"

// Device raw data index forms and scale properties for files built byte by
// byte (see loader_test_support.h).

// Both forms: a head naming the form, the data type and values per chunk,
// then the records, then the raw buffers' widths.
template <class Record, class PutRecord>
inline Bytes VorexIdx(uint32_t form, uint32_t type, uint64_t perChunk, const std::vector<Record>& records,
                      const std::vector<uint32_t>& widths, bool big, PutRecord putRecord) {
  Bytes out;
  zrfByteWriter w(out, big);
  w.u32(form);
  w.u32(type);
  w.u32(1);
  w.u64(perChunk);
  // Each list is preceded by its count, so an empty one is written as a bare zero.
  w.u32(static_cast<uint32_t>(records.size()));
  for (const Record& r : records) putRecord(w, r);
  w.u32(static_cast<uint32_t>(widths.size()));
  for (uint32_t width : widths) w.u32(width);
  return out;
}

inline Bytes FcIdx(uint32_t type, uint64_t perChunk, const std::vector<zrfFCRecord>& records,
                   const std::vector<uint32_t>& widths, bool big = false) {
  return VorexIdx(IDX_VOREX_FORMAT_CHANGING, type, perChunk, records, widths, big,
                  [](zrfByteWriter& w, const zrfFCRecord& r) {
                    w.u32(r.rawType);
                    w.u32(r.rawBuffer);
                    w.u32(r.byteOffset);
                    w.u32(r.formatBitmap);
                    w.u32(r.scaleNumber);
                  });
}

inline Bytes DlIdx(uint64_t perChunk, const std::vector<zrfDLRecord>& records, const std::vector<uint32_t>& widths,
                   bool big = false) {
  return VorexIdx(IDX_VOREX_DIGITAL_LINE, ZRF_TYPE_VOREX_RAW, perChunk, records, widths, big,
                  [](zrfByteWriter& w, const zrfDLRecord& r) {
                    w.u32(r.rawBuffer);
                    w.u32(r.byteOffset);
                    w.u32(r.bitOffset);
                    // The flag takes one byte, so a line record is 17 bytes long where a
                    // format-changing record is 20.
                    w.u8(r.invert);
                    w.u32(r.scaleNumber);
                  });
}

inline Bytes PropOf(const std::string& name, uint32_t type, const void* value, size_t size, bool big = false) {
  Bytes out;
  zrfByteWriter w(out, big);
  w.u32(static_cast<uint32_t>(name.size()));
  w.bytes(name.data(), name.size());
  w.u32(type);
  Bytes v(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
  // Turns the whole value over at once, which suits a single number only: a U32 of 1 becomes 00 00
  // 00 01.
  if (big) std::reverse(v.begin(), v.end());
  out.insert(out.end(), v.begin(), v.end());
  return out;
}
inline Bytes U32Prop(const std::string& name, uint32_t value, bool big = false) {
  return PropOf(name, ZRF_TYPE_U32, &value, sizeof value, big);
}
inline Bytes F64Prop(const std::string& name, double value, bool big = false) {
  return PropOf(name, ZRF_TYPE_F64, &value, sizeof value, big);
}

// A single raw scaler as the channel's only scale.
inline Bytes OneRawScale(bool big = false) { return U32Prop("KX_Number_Of_Scales", 1, big); }

// Puts the low byte first whatever the segment's order; `at + 1` must lie inside the buffer, as
// nothing checks it.
inline void PutU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
