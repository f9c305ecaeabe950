/*
 * Converts between the 28 bytes that open a segment and a zrfLeadIn. Decoding settles the tag
 * first, then reads the table of contents, whose TOC_BIG_ENDIAN bit decides how the version and
 * both offsets are read. Encoding writes the same fields in the same order, after checking that
 * the lengths fit together.
 */
#include "format/zrfLeadIn.h"

#include <cstring>

#include "base/zrfThrow.h"
#include "format/zrfByteWriter.h"
#include "format/zrfCursor.h"
#include "zarf_constants.h"

namespace {

const char kDataTag[4] = {'Z', 'R', 'F', 'm'};
const char kIndexTag[4] = {'Z', 'R', 'F', 'h'};
const char kXmlTag[4] = {'<', '?', 'x', 'm'};

}  // namespace

zrfFileTag zrfSniffTag(const void* bytes, size_t size) {
  if (bytes == nullptr || size < 4) zrfRaise(ZRF_ERR_NOT_ZARF);
  if (std::memcmp(bytes, kIndexTag, 4) == 0) return zrfFileTag::Index;
  if (std::memcmp(bytes, kDataTag, 4) == 0) return zrfFileTag::Data;
  if (std::memcmp(bytes, kXmlTag, 4) == 0) zrfRaise(ZRF_ERR_XML_DOCUMENT);
  zrfRaise(ZRF_ERR_NOT_ZARF);
}

zrfLeadIn zrfDecodeLeadIn(const void* bytes, size_t size) {
  zrfLeadIn leadIn;
  leadIn.tag = zrfSniffTag(bytes, size);
  // Checked after the tag, so a short XML document still fails with ZRF_ERR_XML_DOCUMENT.
  if (size < LEAD_IN_SIZE) zrfRaise(ZRF_ERR_NOT_ZARF);

  zrfCursor cursor(static_cast<const uint8_t*>(bytes) + 4, LEAD_IN_SIZE - 4, ZRF_ERR_NOT_ZARF);
  // Read as little-endian whatever the segment uses, since the byte order is not known until this
  // value is.
  leadIn.toc = cursor.u32(false);
  const bool bigEndian = leadIn.BigEndian();
  leadIn.version = cursor.u32(bigEndian);
  if (leadIn.version < ZRF_FORMAT_VERSION_4712) zrfRaise(ZRF_ERR_VERSION_TOO_OLD);
  if (leadIn.version > ZRF_FORMAT_VERSION_4713) zrfRaise(ZRF_ERR_VERSION_TOO_NEW);
  leadIn.nextSegmentOffset = cursor.u64(bigEndian);
  leadIn.rawDataOffset = cursor.u64(bigEndian);
  return leadIn;
}

void zrfEncodeLeadIn(uint8_t* out, uint32_t toc, uint32_t version, uint64_t segmentLength,
                     uint64_t metadataLength, zrfFileTag tag) {
  // Cleared before the length check, so a length passed without the flag cannot make the call
  // fail.
  if ((toc & TOC_HAS_METADATA) == 0) metadataLength = 0;
  // Subtracting after the first comparison avoids the overflow a sum could have: with a
  // segmentLength of 100, a metadataLength of 72 passes and 73 fails.
  if (out == nullptr || segmentLength < LEAD_IN_SIZE ||
      segmentLength - LEAD_IN_SIZE < metadataLength) {
    zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  }
  const bool bigEndian = (toc & TOC_BIG_ENDIAN) != 0;
  zrfSetLeadInTag(out, tag);
  zrfStoreU32(out + 4, toc, false);
  zrfStoreU32(out + 8, version, bigEndian);
  zrfStoreU64(out + NEXT_SEGMENT_OFFSET_POS, segmentLength - LEAD_IN_SIZE, bigEndian);
  zrfStoreU64(out + RAW_DATA_OFFSET_POS, metadataLength, bigEndian);
}

void zrfSetLeadInTag(uint8_t* leadIn, zrfFileTag tag) {
  std::memcpy(leadIn, tag == zrfFileTag::Index ? kIndexTag : kDataTag, 4);
}

void zrfEncodeNextSegmentOffset(uint8_t* out, uint64_t value, bool bigEndian) {
  zrfStoreU64(out, value, bigEndian);
}
