// The value copy of a rewrite: which bytes each chunk layout yields, how
// many reads it takes, and the blocks it hands on: bounded by the copy
// buffer, and whole write units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "format/zrfIdx.h"
#include "maint/zrfValueRunCopy.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "support/chunk_idx_test_support.h"
#include "support/counting_handle_test_support.h"
#include "support/io_test_support.h"
#include "zarf.h"

namespace {

constexpr uint64_t kWidth = 4;
constexpr uint64_t kCopyBlock = 4ull << 20;
constexpr uint64_t kWriteUnit = 4096 * kWidth;  // blocks but the last are multiples of it
constexpr uint64_t kFarStride = 5000;  // values further apart than one read takes along
constexpr uint64_t kHugeChunk = 1500000;  // values of a chunk larger than the copy buffer

using Indexes = std::vector<std::unique_ptr<zrfIdx>>;

Indexes Of(std::unique_ptr<zrfIdx> a, std::unique_ptr<zrfIdx> b = nullptr) {
  Indexes list;
  list.push_back(std::move(a));
  if (b) list.push_back(std::move(b));
  return list;
}

struct CopyCase {
  const char* name;
  std::function<Indexes()> indexes;
  uint64_t first;
  uint64_t count;
  bool swap;
  int reads;  // positioned reads the copy takes
};

const CopyCase kCases[] = {
    {"AdjacentChunksInOneRead", [] { return Of(ChunkIdx(ZRF_TYPE_I32, 100, 0, 400, 4)); }, 0, 400, false, 1},
    {"SmallGapsInOneRead", [] { return Of(ChunkIdx(ZRF_TYPE_I32, 100, 28, 464, 4)); }, 0, 400, false, 1},
    {"LargeGapsReadApart", [] { return Of(ChunkIdx(ZRF_TYPE_I32, 100, 0, 400 + kFarStride, 4)); }, 0, 400, false, 4},
    {"InterleavedGatheredFromOneRead", [] { return Of(ChunkIdx(ZRF_TYPE_I32, 100, 4, 800, 3, 8)); }, 0, 300, false,
     1},
    {"InterleavedFarApartValueByValue", [] { return Of(ChunkIdx(ZRF_TYPE_I32, 5, 0, 100000, 1, kFarStride)); }, 0, 5,
     false, 5},
    {"RunAcrossTwoIndexes",
     [] { return Of(ChunkIdx(ZRF_TYPE_I32, 100, 0, 500, 2), ChunkIdx(ZRF_TYPE_I32, 50, 10000, 300, 3)); }, 150, 200,
     false, 2},
    {"SwappedValues", [] { return Of(ChunkIdx(ZRF_TYPE_I32, 100, 0, 464, 2)); }, 10, 150, true, 1},
    {"ChunkLargerThanTheBuffer", [] { return Of(ChunkIdx(ZRF_TYPE_I32, kHugeChunk, 0, 0, 1)); }, 0, kHugeChunk,
     false, 2},
};

// The bytes of values [first, first + count) as the indexes place them,
// one value at a time.
std::string Expected(const std::string& bytes, const Indexes& indexes, uint64_t first, uint64_t count, bool swap) {
  std::string all;
  for (const auto& idx : indexes) {
    for (uint64_t chunk = 0; chunk < idx->chunkCount; ++chunk) {
      const uint64_t step = idx->ValueStrideOf(chunk) != 0 ? idx->ValueStrideOf(chunk) : kWidth;
      for (uint64_t k = 0; k < idx->valuesPerChunk; ++k) {
        std::string value = bytes.substr(idx->ChunkPos(chunk) + k * step, kWidth);
        if (swap) std::reverse(value.begin(), value.end());
        all += value;
      }
    }
  }
  return all.substr(first * kWidth, count * kWidth);
}

// The furthest byte the indexes name.
uint64_t EndOf(const Indexes& indexes) {
  uint64_t end = 0;
  for (const auto& idx : indexes) {
    for (uint64_t chunk = 0; chunk < idx->chunkCount; ++chunk) {
      const uint64_t step = idx->ValueStrideOf(chunk) != 0 ? idx->ValueStrideOf(chunk) : kWidth;
      end = std::max(end, idx->ChunkPos(chunk) + (idx->valuesPerChunk - 1) * step + kWidth);
    }
  }
  return end;
}

class ValueCopyTest : public IoTempDirTest {
 protected:
  // A data file of `length` patterned bytes and a channel with `indexes`.
  void Make(uint64_t length, Indexes indexes) {
    bytes_.resize(length);
    for (uint64_t i = 0; i < length; ++i) bytes_[i] = static_cast<char>((i * 37 + 11) % 251);
    WriteFile(PathOf("data.zarf"), bytes_);
    auto handle = std::make_unique<CountingHandle>();
    ASSERT_NO_THROW(handle->Open(PathOf("data.zarf"), zrfStreamMode::kRead));
    handle_ = handle.get();
    file_.io.dataHandle = std::move(handle);
    for (auto& idx : indexes) channel_.Indexes().push_back(std::move(idx));
  }

  void Copy(uint64_t first, uint64_t count, bool swap) {
    zrfValueRunFormat format;
    format.type = ZRF_TYPE_I32;
    format.width = kWidth;
    format.swap = swap;
    zrfCopyValueRun(file_, channel_, first, count, format, [this](const void* data, uint64_t size) {
      blocks_.push_back(size);
      out_.append(static_cast<const char*>(data), size);
    });
  }

  zrfFile file_;
  zrfObj channel_{"/'g'/'c'", &file_};
  CountingHandle* handle_ = nullptr;
  std::string bytes_;
  std::string out_;
  std::vector<uint64_t> blocks_;  // sizes handed to the sink
};

class ValueCopyCaseTest : public ValueCopyTest, public ::testing::WithParamInterface<CopyCase> {};

}  // namespace

TEST_P(ValueCopyCaseTest, CopiesTheRunWithFewReads) {
  const CopyCase& c = GetParam();
  const Indexes reference = c.indexes();
  Make(EndOf(reference) + 64, c.indexes());
  Copy(c.first, c.count, c.swap);
  EXPECT_TRUE(out_ == Expected(bytes_, reference, c.first, c.count, c.swap));
  EXPECT_EQ(c.reads, handle_->positionedReads);
  for (size_t i = 0; i < blocks_.size(); ++i) {
    EXPECT_LE(blocks_[i], kCopyBlock + kWriteUnit);
    if (i + 1 < blocks_.size()) {
      EXPECT_EQ(0u, blocks_[i] % kWriteUnit);
    }
  }
  // No chunk's bytes are read twice.
  EXPECT_LE(handle_->positionedBytes, EndOf(reference));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ValueCopyCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(ValueCopyTest, FailsWhenTheFileOrTheIndexesHoldTooFewValues) {
  struct Case {
    const char* name;
    uint64_t fileLength;
    uint64_t count;
  } cases[] = {
      {"DataFileEndsInsideTheChunk", 300, 100},
      {"RunLongerThanTheIndexes", 400, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    channel_.Indexes().clear();
    Make(c.fileLength, Of(ChunkIdx(ZRF_TYPE_I32, 100, 0, 400, 1)));
    EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] { Copy(0, c.count, false); }));
  }
}
