#pragma once

#include <cstddef>
#include <cstdint>

#include "format/zrfFormatConstants.h"

// Which of the two files a segment's tag says it belongs to.
enum class zrfFileTag { Data, Index };

// The decoded 28-byte lead-in of a segment.
struct zrfLeadIn {
  zrfFileTag tag = zrfFileTag::Data;
  uint32_t toc = 0;
  uint32_t version = 0;
  // Segment length minus the lead-in; SEGMENT_UNFINISHED while being written.
  uint64_t nextSegmentOffset = 0;
  // Metadata length (alignment padding included).
  uint64_t rawDataOffset = 0;

  bool Has(uint32_t bit) const { return (toc & bit) != 0; }
  bool BigEndian() const { return Has(TOC_BIG_ENDIAN); }
  bool Unfinished() const { return nextSegmentOffset == SEGMENT_UNFINISHED; }
};

// Checks the first four bytes of a file or segment: "ZRFm" and "ZRFh" are
// accepted, "<?xm" fails with ZRF_ERR_XML_DOCUMENT and anything else (fewer than four bytes
// included) with ZRF_ERR_NOT_ZARF.
zrfFileTag zrfSniffTag(const void* bytes, size_t size);

// Decodes a lead-in from the first 28 of `size` bytes. Fewer bytes fail with
// ZRF_ERR_NOT_ZARF; tag and version failures as in zrfSniffTag, ZRF_ERR_VERSION_TOO_OLD and
// ZRF_ERR_VERSION_TOO_NEW.
zrfLeadIn zrfDecodeLeadIn(const void* bytes, size_t size);

// Builds a lead-in into out[0..27]: tag, table of contents (little-endian),
// then version, segmentLength - 28 and metadataLength in the byte order that
// TOC_BIG_ENDIAN selects. metadataLength is stored as 0 when the table of
// contents lacks TOC_HAS_METADATA. A segment length too short for the lead-in
// and its metadata fails with ZRF_ERR_INVALID_ARGUMENT.
void zrfEncodeLeadIn(uint8_t* out, uint32_t toc, uint32_t version, uint64_t segmentLength,
                     uint64_t metadataLength, zrfFileTag tag = zrfFileTag::Data);

// Rewrites the tag of an encoded lead-in, for copying a data-file lead-in
// into the index file.
void zrfSetLeadInTag(uint8_t* leadIn, zrfFileTag tag);

// The 8 bytes a writer puts at NEXT_SEGMENT_OFFSET_POS when it patches a
// segment's next segment offset.
void zrfEncodeNextSegmentOffset(uint8_t* out, uint64_t value, bool bigEndian);
