/*
 * Turns the raw bytes of a segment's lead-in into a LeadIn; the caller must supply all 28 bytes,
 * and a refused tag or version leaves the output untouched.
 */
#include "lead_in.h"

#include <cstring>

#include "zarf.h"

namespace {

constexpr uint32_t kTocMetadata = 0x02;
constexpr uint32_t kTocBigEndian = 0x40;
constexpr size_t kTagSize = 4;

}  // namespace

bool LeadIn::HasMetadata() const { return (toc & kTocMetadata) != 0; }

uint64_t LoadNumber(const unsigned char* bytes, size_t width, bool bigEndian) {
  uint64_t value = 0;
  // Bytes 01 02 give 0x0102 when big-endian and 0x0201 when not.
  for (size_t k = 0; k < width; ++k) value = (value << 8) | bytes[bigEndian ? k : width - 1 - k];
  return value;
}

bool DecodeLeadIn(const unsigned char* bytes, const char* tag, LeadIn* out) {
  if (std::memcmp(bytes, tag, kTagSize) != 0) return false;
  LeadIn leadIn;
  // The toc is read little-endian in both cases, since its own bit decides the order of the fields
  // after it.
  leadIn.toc = static_cast<uint32_t>(LoadNumber(bytes + 4, 4, false));
  leadIn.bigEndian = (leadIn.toc & kTocBigEndian) != 0;
  leadIn.version = static_cast<uint32_t>(LoadNumber(bytes + 8, 4, leadIn.bigEndian));
  if (leadIn.version != ZRF_FORMAT_VERSION_4712 && leadIn.version != ZRF_FORMAT_VERSION_4713) return false;
  leadIn.next = LoadNumber(bytes + 12, 8, leadIn.bigEndian);
  leadIn.rawDataOffset = LoadNumber(bytes + 20, 8, leadIn.bigEndian);
  *out = leadIn;
  return true;
}
