#pragma once

#include <cstdint>
#include <vector>

#include "format/zrfVorexIdx.h"

// One digital-line scaler record: the bit of a raw buffer sample that holds
// a channel's line state.
struct zrfDLRecord {
  uint32_t rawBuffer = 0;
  uint32_t byteOffset = 0;
  uint32_t bitOffset = 0;
  uint8_t invert = 0;
  uint32_t scaleNumber = 0;

  bool operator==(const zrfDLRecord& o) const {
    return rawBuffer == o.rawBuffer && byteOffset == o.byteOffset && bitOffset == o.bitOffset &&
           invert == o.invert && scaleNumber == o.scaleNumber;
  }
};

// Acquisition-device index with digital-line scaler records (17 bytes each
// in the file).
class zrfVorexDLIdx : public zrfVorexIdx {
 public:
  static constexpr uint64_t kRecordSize = 17;

  zrfVorexDLIdx() = default;
  zrfVorexDLIdx(const zrfVorexDLIdx&) = default;
  zrfVorexDLIdx& operator=(const zrfVorexDLIdx&) = default;

  std::unique_ptr<zrfIdx> Clone() const override;
  uint32_t RecordKind() const override { return 1; }
  uint64_t RecordsEncodedSize() const override;
  void EncodeRecords(zrfByteWriter& out) const override;
  void DecodeRecords(zrfCursor& cursor, bool swap) override;
  void CopyRecordsFrom(const zrfVorexIdx& other) override;
  size_t RecordCount() const override { return records.size(); }

  std::vector<zrfDLRecord> records;

 protected:
  bool RecordsEqual(const zrfVorexIdx& other) const override;
};
