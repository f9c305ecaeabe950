#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/writer_test_support.h"

// Files for the direct read and write tests, written through the public
// interface.
class AdvioTest : public WriterTest {
 protected:
  // Creates a version 4713 file with channel /'g'/'c' declared for `perChunk`
  // int32 values per chunk and writes its metadata, ready for direct writes.
  uint64_t DeclaredChannel(const std::string& name, uint32_t flags, uint64_t perChunk,
                           uint32_t toDisk = 0) {
    const uint64_t h = Open(name, ZRF_OPEN_MODE_CREATE, ZRF_FORMAT_VERSION_4713, flags);
    const uint64_t c = Channel(h);
    EXPECT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, perChunk, 0, h, c), 0);
    EXPECT_EQ(ZrfFileFlushMetaData_NT(toDisk, h), 0);
    return h;
  }

  static int32_t WriteI32(uint64_t h, const std::vector<int32_t>& values) {
    return ZrfAdvWriteRawData_NT(values.data(), values.size() * sizeof(int32_t), 0, h);
  }

  static int32_t ReadBytes(uint64_t h, void* buffer, uint64_t length) {
    return ZrfAdvReadRawData_NT(&buffer, length, 0, h);
  }

  static uint64_t ReadBufSize(uint64_t h) {
    uint64_t size = 0;
    EXPECT_EQ(ZrfAdvGetReadBufSize_NT(&size, h), 0);
    return size;
  }

  static uint64_t DataLength(uint64_t h) { return zrfRegistry().Find(h)->file->io.runningDataSize; }

  // Whether the file model of the handle's file knows the path from a segment.
  static bool InFileModel(uint64_t h, const std::string& path) {
    const zrfFile& f = *zrfRegistry().Find(h)->file;
    const uint64_t id = f.model.FindId(path);
    return id != zrfObj::npos && f.model.At(id) != nullptr && f.model.At(id)->inFile;
  }

  // Values 1 .. n.
  static std::vector<int32_t> Counting(int32_t from, int32_t n) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(from + i);
    return v;
  }

  // Where each segment of a data file starts its raw data.
  static std::vector<uint64_t> RawStarts(const Bytes& data) {
    std::vector<uint64_t> starts;
    uint64_t pos = 0;
    while (pos + LEAD_IN_SIZE <= data.size()) {
      const uint64_t next = U64At(data, pos + NEXT_SEGMENT_OFFSET_POS);
      starts.push_back(pos + LEAD_IN_SIZE + U64At(data, pos + RAW_DATA_OFFSET_POS));
      if (next == SEGMENT_UNFINISHED) break;
      pos += LEAD_IN_SIZE + next;
    }
    return starts;
  }
};
