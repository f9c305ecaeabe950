#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The first word of an object entry's raw data index: no data in the
// segment, the layout of the object's previous index, or the index itself.
constexpr uint32_t kIndexNoData = 0xFFFFFFFFu;
constexpr uint32_t kIndexSameAsPrevious = 0;

// Where one segment's metadata cannot be decoded, and why.
struct MetadataFault {
  bool found = false;
  uint64_t offset = 0;  // from the first metadata byte
  std::string what;
};

// Called for each object entry with its path, its index's first word and,
// for an index of its own, the stored data type. Returns why the entry is
// wrong, or "" when it is fine.
using MetadataEntryCheck = std::function<std::string(const std::string& path, uint32_t marker, uint32_t type)>;

// Called for each property of an object entry with its name, type and the
// bytes of its value as stored (a string's text without its length).
using MetadataPropertyVisit = std::function<void(const std::string& path, const std::string& name, uint32_t type,
                                                 const std::string& value)>;

// Decodes the object list of one segment's metadata, every length checked
// against the bytes there are, as far as the first fault. Bytes after the
// object list are the alignment padding and are not looked at.
MetadataFault DecodeMetadata(const unsigned char* data, size_t size, bool bigEndian,
                             const MetadataEntryCheck& onEntry, const MetadataPropertyVisit& onProperty = nullptr);
