#pragma once

#include <cstddef>
#include <cstdint>

// The 28 bytes that open every segment of a data file ("ZRFm") and of an
// index file ("ZRFh").
constexpr uint64_t kLeadInSize = 28;
constexpr char kDataTag[] = "ZRFm";
constexpr char kIndexTag[] = "ZRFh";

struct LeadIn {
  uint32_t toc = 0;
  uint32_t version = 0;
  uint64_t next = 0;            // segment length minus the lead-in
  uint64_t rawDataOffset = 0;  // metadata length, alignment padding included
  bool bigEndian = false;

  // A segment still being written (or whose writer stopped) says so.
  bool Unfinished() const { return next == UINT64_MAX; }
  bool HasMetadata() const;
  // The bytes of metadata that follow the lead-in (0 without metadata).
  uint64_t MetadataLength() const { return HasMetadata() ? rawDataOffset : 0; }
};

// Decodes a lead-in with the given tag; false when the bytes are not one
// (another tag, or a version the library does not read).
bool DecodeLeadIn(const unsigned char* bytes, const char* tag, LeadIn* out);

// A number of `width` bytes in the given byte order.
uint64_t LoadNumber(const unsigned char* bytes, size_t width, bool bigEndian);
