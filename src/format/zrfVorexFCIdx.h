#pragma once

#include <cstdint>
#include <vector>

#include "format/zrfVorexIdx.h"

// One format-changing scaler record: where a channel's raw value sits in a
// raw buffer sample and how it is encoded.
struct zrfFCRecord {
  uint32_t rawType = 0;
  uint32_t rawBuffer = 0;
  uint32_t byteOffset = 0;
  uint32_t formatBitmap = 0;
  uint32_t scaleNumber = 0;

  bool operator==(const zrfFCRecord& o) const {
    return rawType == o.rawType && rawBuffer == o.rawBuffer && byteOffset == o.byteOffset &&
           formatBitmap == o.formatBitmap && scaleNumber == o.scaleNumber;
  }
};

// Acquisition-device index with format-changing scaler records (20 bytes
// each in the file).
class zrfVorexFCIdx : public zrfVorexIdx {
 public:
  static constexpr uint64_t kRecordSize = 20;

  zrfVorexFCIdx() = default;
  zrfVorexFCIdx(const zrfVorexFCIdx&) = default;
  zrfVorexFCIdx& operator=(const zrfVorexFCIdx&) = default;

  std::unique_ptr<zrfIdx> Clone() const override;
  uint32_t RecordKind() const override { return 2; }
  uint64_t RecordsEncodedSize() const override;
  void EncodeRecords(zrfByteWriter& out) const override;
  void DecodeRecords(zrfCursor& cursor, bool swap) override;
  void CopyRecordsFrom(const zrfVorexIdx& other) override;
  size_t RecordCount() const override { return records.size(); }

  // True for the indexes whose channel takes part in the format-changing
  // chunk rule: at least one record and a data type other than device raw.
  bool IsTypedFormatChanging() const;

  std::vector<zrfFCRecord> records;

 protected:
  bool RecordsEqual(const zrfVorexIdx& other) const override;
};
