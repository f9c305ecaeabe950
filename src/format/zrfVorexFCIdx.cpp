/*
 * Stores, encodes and compares the format-changing records of a device index, as the record part
 * of the base class's Encode, Decode, CopyFrom and Equals. A record is five u32 fields, so three
 * take 60 bytes after the 4-byte count. It also decides whether the index follows the
 * format-changing chunk rule.
 */
#include "format/zrfVorexFCIdx.h"

#include "base/zrfThrow.h"
#include "format/zrfTypeTable.h"

std::unique_ptr<zrfIdx> zrfVorexFCIdx::Clone() const {
  return std::unique_ptr<zrfIdx>(new zrfVorexFCIdx(*this));
}

uint64_t zrfVorexFCIdx::RecordsEncodedSize() const { return kRecordSize * records.size(); }

void zrfVorexFCIdx::EncodeRecords(zrfByteWriter& out) const {
  // Checked before the cast, which would otherwise cut the count short while all records were
  // still written.
  if (records.size() > UINT32_MAX) zrfRaise(ZRF_ERR_TOO_LARGE);
  out.u32(static_cast<uint32_t>(records.size()));
  for (const zrfFCRecord& r : records) {
    out.u32(r.rawType);
    out.u32(r.rawBuffer);
    out.u32(r.byteOffset);
    out.u32(r.formatBitmap);
    out.u32(r.scaleNumber);
  }
}

void zrfVorexFCIdx::DecodeRecords(zrfCursor& cursor, bool swap) {
  const uint32_t count = cursor.u32(swap);
  // Comes before clear, so if the cursor raises here the old records are still in place.
  cursor.need(kRecordSize * count);
  records.clear();
  records.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    zrfFCRecord r;
    r.rawType = cursor.u32(swap);
    r.rawBuffer = cursor.u32(swap);
    r.byteOffset = cursor.u32(swap);
    r.formatBitmap = cursor.u32(swap);
    r.scaleNumber = cursor.u32(swap);
    records.push_back(r);
  }
}

void zrfVorexFCIdx::CopyRecordsFrom(const zrfVorexIdx& other) {
  if (&other == this) return;
  const zrfVorexFCIdx* same = dynamic_cast<const zrfVorexFCIdx*>(&other);
  records = same ? same->records : std::vector<zrfFCRecord>();
}

bool zrfVorexFCIdx::RecordsEqual(const zrfVorexIdx& other) const {
  const zrfVorexFCIdx* same = dynamic_cast<const zrfVorexFCIdx*>(&other);
  return same != nullptr && records == same->records;
}

// The chunk computation reads records.front() on the strength of this test, so the check for empty
// records must stay.
bool zrfVorexFCIdx::IsTypedFormatChanging() const {
  return !records.empty() && dataType != zrfTypeVorexRaw;
}
