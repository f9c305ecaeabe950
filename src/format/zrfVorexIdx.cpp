/*
 * Encodes, decodes, copies and compares the part of a device index that both record kinds share,
 * leaving the records to virtual methods of the derived class. The full form is marker, data type,
 * dimension, values per chunk, records and raw widths, and Encode and Decode must follow that same
 * order. An index equal to the previous one shrinks to a single marker.
 */
#include "format/zrfVorexIdx.h"

#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfTypeTable.h"

zrfVorexIdx::zrfVorexIdx() {
  kind = kVorexChunks;
  dataType = zrfTypeVorexRaw;
  elementSize = 0;
}

uint64_t zrfVorexIdx::EncodedLength() const {
  // 28 is five u32 fields (marker, type, dimension, record count, width count) plus the u64 values
  // per chunk. Two digital-line records and one width give 28 + 34 + 4 = 66.
  return 28 + RecordsEncodedSize() + 4 * uint64_t(rawWidths.size());
}

void zrfVorexIdx::Encode(const zrfIdx* previous, bool swap) {
  encoded_.clear();
  zrfByteWriter out(encoded_, swap);
  if (previous != nullptr && Equals(*previous)) {
    out.u32(IDX_SAME_AS_PREVIOUS);
    return;
  }
  if (rawWidths.size() > UINT32_MAX) zrfRaise(ZRF_ERR_TOO_LARGE);
  encoded_.reserve(EncodedLength());
  out.u32(RecordKind() == 2 ? IDX_VOREX_FORMAT_CHANGING : IDX_VOREX_DIGITAL_LINE);
  out.u32(dataType);
  out.u32(dimension);
  out.u64(valuesPerChunk);
  EncodeRecords(out);
  out.u32(static_cast<uint32_t>(rawWidths.size()));
  for (uint32_t w : rawWidths) out.u32(w);
}

void zrfVorexIdx::Decode(zrfCursor& cursor, uint64_t chunkOffset, bool swap) {
  cursor.u32(swap);  // The marker; the caller chose the class by it.
  dataType = cursor.u32(swap);
  dimension = cursor.u32(swap);
  valuesPerChunk = cursor.u64(swap);
  bytesPerChunk = 0;
  // Raises for an unknown code below 0x10000, after the fields above have already been
  // overwritten.
  elementSize = zrfTypeSize(dataType);
  DecodeRecords(cursor, swap);

  const uint32_t widthCount = cursor.u32(swap);
  cursor.need(4 * uint64_t(widthCount));
  rawWidths.clear();
  rawWidths.reserve(widthCount);
  for (uint32_t i = 0; i < widthCount; ++i) rawWidths.push_back(cursor.u32(swap));
  // These counts are not part of the encoded form, so old ones would describe the index held
  // before.
  bufferRecordCounts.clear();

  kind = kVorexChunks;
  ResetPlacement(chunkOffset);
  encoded_.clear();
}

void zrfVorexIdx::CopyFrom(const zrfIdx& other) {
  if (&other == this) return;
  zrfIdx::CopyFrom(other);
  // Set after the base copy, so the kind fits this class even when the source is another sort of
  // index.
  kind = kVorexChunks;
  if (const zrfVorexIdx* vorex = dynamic_cast<const zrfVorexIdx*>(&other)) {
    rawWidths = vorex->rawWidths;
    bufferRecordCounts = vorex->bufferRecordCounts;
    CopyRecordsFrom(*vorex);
  } else {
    rawWidths.clear();
    bufferRecordCounts.clear();
  }
}

bool zrfVorexIdx::Equals(const zrfIdx& other) const {
  if (!zrfIdx::Equals(other)) return false;
  // Same class, checked by the base.
  const zrfVorexIdx& vorex = static_cast<const zrfVorexIdx&>(other);
  // bufferRecordCounts is left out, so a difference there alone does not prevent the short form in
  // Encode.
  return rawWidths == vorex.rawWidths && RecordsEqual(vorex);
}
