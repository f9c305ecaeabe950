#pragma once

#include <cstdint>
#include <vector>

#include "format/zrfByteWriter.h"
#include "format/zrfIdx.h"

// Raw data index of acquisition-device data: the standard fields plus a list
// of scaler records (their kind is fixed by the derived class) and the
// widths of the raw buffers that make up a chunk.
class zrfVorexIdx : public zrfIdx {
 public:
  void Encode(const zrfIdx* previous, bool swap) override;
  void Decode(zrfCursor& cursor, uint64_t chunkOffset, bool swap) override;
  void CopyFrom(const zrfIdx& other) override;
  bool Equals(const zrfIdx& other) const override;

  // 2 for format-changing records, 1 for digital-line records.
  virtual uint32_t RecordKind() const = 0;
  // Bytes of all scaler records in the file (their count not included).
  virtual uint64_t RecordsEncodedSize() const = 0;
  // Writes the u32 record count and the records; more than 2^32 - 1 records
  // fail with ZRF_ERR_TOO_LARGE.
  virtual void EncodeRecords(zrfByteWriter& out) const = 0;
  // Reads the u32 record count and the records.
  virtual void DecodeRecords(zrfCursor& cursor, bool swap) = 0;
  // Takes over the records of `other`; none when it holds the other kind.
  virtual void CopyRecordsFrom(const zrfVorexIdx& other) = 0;

  virtual size_t RecordCount() const = 0;

  // Length of the full form: 28 + records + 4 bytes per raw data width.
  uint64_t EncodedLength() const;

  // Width in bytes of one sample of each raw buffer.
  std::vector<uint32_t> rawWidths;
  // Samples of each raw buffer in one chunk; known only in memory.
  std::vector<uint32_t> bufferRecordCounts;

 protected:
  zrfVorexIdx();
  zrfVorexIdx(const zrfVorexIdx&) = default;
  zrfVorexIdx& operator=(const zrfVorexIdx&) = default;

  virtual bool RecordsEqual(const zrfVorexIdx& other) const = 0;
};
