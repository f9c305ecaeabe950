/*
 * Stores, encodes and compares the digital-line records of a device index. The base class drives
 * these methods: its Encode and Decode handle the surrounding fields and call EncodeRecords and
 * DecodeRecords in between. Both must keep the same field order and agree with kRecordSize, 4 + 4
 * + 4 + 1 + 4 bytes.
 */
#include "format/zrfVorexDLIdx.h"

#include "base/zrfThrow.h"

std::unique_ptr<zrfIdx> zrfVorexDLIdx::Clone() const {
  return std::unique_ptr<zrfIdx>(new zrfVorexDLIdx(*this));
}

uint64_t zrfVorexDLIdx::RecordsEncodedSize() const { return kRecordSize * records.size(); }

void zrfVorexDLIdx::EncodeRecords(zrfByteWriter& out) const {
  if (records.size() > UINT32_MAX) zrfRaise(ZRF_ERR_TOO_LARGE);
  out.u32(static_cast<uint32_t>(records.size()));
  for (const zrfDLRecord& r : records) {
    out.u32(r.rawBuffer);
    out.u32(r.byteOffset);
    out.u32(r.bitOffset);
    out.u8(r.invert);
    out.u32(r.scaleNumber);
  }
}

void zrfVorexDLIdx::DecodeRecords(zrfCursor& cursor, bool swap) {
  const uint32_t count = cursor.u32(swap);
  // Asks for all records before reserve trusts a count read from the data; the product is 64-bit,
  // so it cannot overflow.
  cursor.need(kRecordSize * count);
  records.clear();
  records.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    zrfDLRecord r;
    r.rawBuffer = cursor.u32(swap);
    r.byteOffset = cursor.u32(swap);
    r.bitOffset = cursor.u32(swap);
    r.invert = cursor.u8();
    r.scaleNumber = cursor.u32(swap);
    records.push_back(r);
  }
}

void zrfVorexDLIdx::CopyRecordsFrom(const zrfVorexIdx& other) {
  if (&other == this) return;
  const zrfVorexDLIdx* same = dynamic_cast<const zrfVorexDLIdx*>(&other);
  // The other record kind has no matching fields, so the old records are dropped rather than kept.
  records = same ? same->records : std::vector<zrfDLRecord>();
}

bool zrfVorexDLIdx::RecordsEqual(const zrfVorexIdx& other) const {
  const zrfVorexDLIdx* same = dynamic_cast<const zrfVorexDLIdx*>(&other);
  return same != nullptr && records == same->records;
}
