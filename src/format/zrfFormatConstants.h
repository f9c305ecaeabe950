#pragma once

#include <cstddef>
#include <cstdint>

#include "zarf_constants.h"

// Fixed numbers of the segment layout shared by the writer, the loader and
// the readers.

// The first format version (ZRF_FORMAT_VERSION_...) that has a feature.
// Objects have the virtual property "name":
constexpr uint32_t kVersionWithNames = ZRF_FORMAT_VERSION_4713;
// A flush may append raw data to the last segment without a new lead-in:
constexpr uint32_t kVersionWithAppend = ZRF_FORMAT_VERSION_4713;
// Indexes may be declared with a layout (ZrfObjSetIdx):
constexpr uint32_t kVersionWithDirectLayouts = ZRF_FORMAT_VERSION_4713;

// Every segment starts with a lead-in of this size; its next segment offset
// sits at byte 12 and its raw data offset at byte 20.
constexpr size_t LEAD_IN_SIZE = 28;
constexpr size_t NEXT_SEGMENT_OFFSET_POS = 12;
constexpr size_t RAW_DATA_OFFSET_POS = 20;

// Next segment offset of a segment that is still being written.
constexpr uint64_t SEGMENT_UNFINISHED = 0xFFFFFFFFFFFFFFFFull;

// Lead-ins and metadata are read through a window of this size.
constexpr uint64_t METADATA_WINDOW = 10ull * 1024 * 1024;

// Aligned segments start their raw data on a multiple of this.
constexpr uint64_t RAW_DATA_ALIGNMENT = 4096;

// Table of contents bits.
constexpr uint32_t TOC_HAS_METADATA = 0x02;
constexpr uint32_t TOC_NEW_OBJECT_LIST = 0x04;
constexpr uint32_t TOC_HAS_RAW_DATA = 0x08;
constexpr uint32_t TOC_INTERLEAVED = 0x20;
constexpr uint32_t TOC_BIG_ENDIAN = 0x40;
constexpr uint32_t TOC_VOREX_RAW_DATA = 0x80;

// The first u32 of an object entry's raw data index selects its form; any
// value other than these four is the length of a standard index.
constexpr uint32_t IDX_NO_DATA = 0xFFFFFFFFu;
constexpr uint32_t IDX_SAME_AS_PREVIOUS = 0;
constexpr uint32_t IDX_VOREX_FORMAT_CHANGING = 4713;
constexpr uint32_t IDX_VOREX_DIGITAL_LINE = 4714;

// Zero bytes a writer in aligned mode puts between the metadata and the raw
// data so that the raw data starts on an alignment boundary. Always 1 to
// RAW_DATA_ALIGNMENT bytes: an already aligned position gets a whole block.
constexpr uint64_t zrfAlignmentPadding(uint64_t segmentStart, uint64_t metadataLength) {
  return RAW_DATA_ALIGNMENT - ((segmentStart + LEAD_IN_SIZE + metadataLength) % RAW_DATA_ALIGNMENT);
}
