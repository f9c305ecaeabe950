#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bufread/zrfBufReadMulti.h"
#include "bufread/zrfLoadAllChannels.h"
#include "support/bufread_test_support.h"
#include "support/chunk_idx_test_support.h"
#include "support/counting_handle_test_support.h"
#include "support/io_test_support.h"
#include "zarf.h"

namespace {

template <typename T>
void Put(std::string& bytes, uint64_t position, const std::vector<T>& values, uint64_t stride = sizeof(T),
         bool bigEndian = false) {
  for (size_t i = 0; i < values.size(); ++i) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &values[i], sizeof(T));
    for (size_t b = 0; b < sizeof(T); ++b) {
      bytes[position + i * stride + b] = static_cast<char>(raw[bigEndian ? sizeof(T) - 1 - b : b]);
    }
  }
}

class BufMulti : public IoTempDirTest {
 protected:
  void SetUp() override {
    IoTempDirTest::SetUp();
    file_.writer.finished = true;
    bytes_.assign(1024, '\0');
  }

  // Writes the data file and opens it through a counting handle.
  CountingHandle& OpenData() {
    WriteFile(PathOf("data.zarf"), bytes_);
    auto handle = std::make_unique<CountingHandle>();
    EXPECT_NO_THROW(handle->Open(PathOf("data.zarf"), zrfStreamMode::kRead));
    CountingHandle& counting = *handle;
    file_.io.dataHandle = std::move(handle);
    return counting;
  }

  // A channel of the file and its selected write-side twin in the buffer.
  zrfObj& Channel(const std::string& path, std::vector<std::unique_ptr<zrfIdx>> indexes) {
    auto model = std::make_unique<zrfObj>(path, &file_);
    model->level = 2;
    for (auto& idx : indexes) model->Indexes().push_back(std::move(idx));
    zrfObj& twin = file_.model.ById(file_.model.Add(std::move(model)));
    auto obj = std::make_unique<zrfObj>(path, &file_, &buffer_);
    obj->level = 2;
    obj->twin = &twin;
    obj->selected = true;
    return buffer_.view.objects.ById(buffer_.view.objects.Add(std::move(obj)));
  }

  template <typename T>
  static void SetPending(zrfObj& obj, const std::vector<T>& values, zrfDataType type) {
    obj.Indexes().push_back(std::make_unique<zrfIdx>(type, values.size()));
    const auto* raw = reinterpret_cast<const uint8_t*>(values.data());
    obj.Pending().raw.assign(raw, raw + values.size() * sizeof(T));
  }

  zrfFile file_;
  zrfHandle buffer_{&file_};
  std::string bytes_;
};

std::vector<std::unique_ptr<zrfIdx>> Indexes(std::unique_ptr<zrfIdx> a, std::unique_ptr<zrfIdx> b = nullptr) {
  std::vector<std::unique_ptr<zrfIdx>> list;
  list.push_back(std::move(a));
  if (b) list.push_back(std::move(b));
  return list;
}

TEST_F(BufMulti, ChannelsWhoseChunksTouchAreReadWithOneRead) {
  // One segment, one chunk: a's four values, then b's.
  Put<int32_t>(bytes_, 100, {1, 2, 3, 4});
  Put<int32_t>(bytes_, 116, {11, 12, 13, 14});
  Channel("/'g'/'a'", Indexes(ChunkIdx(zrfTypeI32, 4, 100, 32, 1)));
  Channel("/'g'/'b'", Indexes(ChunkIdx(zrfTypeI32, 4, 116, 32, 1)));
  CountingHandle& handle = OpenData();

  std::vector<int32_t> a(4), b(4);
  void* destinations[] = {a.data(), b.data()};
  zrfBufReadMulti(buffer_, destinations, 0, ZRF_COUNT_UNLIMITED);
  EXPECT_EQ(1, handle.reads);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), a);
  EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14}), b);
}

TEST_F(BufMulti, RunsAcrossChunksAndSegmentsAreExact) {
  // Segment 1 has two chunks of a and b; segment 2 one more chunk each.
  Put<int32_t>(bytes_, 100, {0, 1, 2, 3});
  Put<int32_t>(bytes_, 116, {100, 101, 102, 103});
  Put<int32_t>(bytes_, 132, {4, 5, 6, 7});
  Put<int32_t>(bytes_, 148, {104, 105, 106, 107});
  Put<int32_t>(bytes_, 300, {8, 9, 10, 11});
  Put<int32_t>(bytes_, 316, {108, 109, 110, 111});
  Channel("/'g'/'a'", Indexes(ChunkIdx(zrfTypeI32, 4, 100, 32, 2), ChunkIdx(zrfTypeI32, 4, 300, 32, 1)));
  Channel("/'g'/'b'", Indexes(ChunkIdx(zrfTypeI32, 4, 116, 32, 2), ChunkIdx(zrfTypeI32, 4, 316, 32, 1)));
  CountingHandle& handle = OpenData();

  struct Case {
    uint64_t first, count;
    int reads;
  };
  // Whole chunks touch across channels. From value 2 on, a's first part
  // ends before b's begins, while b's first part runs into a's second chunk.
  for (const Case c : {Case{0, 12, 3}, Case{2, 7, 5}, Case{5, 1, 2}, Case{11, 99, 2}}) {
    handle.reads = 0;
    std::vector<int32_t> a(12, -1), b(12, -1);
    void* destinations[] = {a.data(), b.data()};
    zrfBufReadMulti(buffer_, destinations, c.first, c.count);
    EXPECT_EQ(c.reads, handle.reads) << c.first << "+" << c.count;
    const uint64_t n = std::min<uint64_t>(c.count, 12 - c.first);
    for (uint64_t i = 0; i < 12; ++i) {
      EXPECT_EQ(i < n ? static_cast<int32_t>(c.first + i) : -1, a[i]) << c.first << " a" << i;
      EXPECT_EQ(i < n ? static_cast<int32_t>(100 + c.first + i) : -1, b[i]) << c.first << " b" << i;
    }
  }
}

TEST_F(BufMulti, PendingValuesFollowTheFileAndChannelsWithoutValuesTakeNoDestination) {
  Put<double>(bytes_, 400, {0.5, 1.5});
  Put<int32_t>(bytes_, 100, {1, 2, 3, 4});
  zrfObj& c = Channel("/'g'/'c'", Indexes(ChunkIdx(zrfTypeF64, 2, 400, 16, 1)));
  SetPending<double>(c, {2.5, 3.5, 4.5}, zrfTypeF64);
  Channel("/'g'/'a'", Indexes(ChunkIdx(zrfTypeI32, 4, 100, 16, 1)));
  CountingHandle& handle = OpenData();

  // From value 1: one file value, then the pending ones.
  std::vector<double> cv(5, -1);
  std::vector<int32_t> av(5, -1);
  void* destinations[] = {cv.data(), av.data()};
  zrfBufReadMulti(buffer_, destinations, 1, ZRF_COUNT_UNLIMITED);
  EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5, 4.5, -1}), cv);
  EXPECT_EQ((std::vector<int32_t>{2, 3, 4, -1, -1}), av);

  // Beyond the file's values, within the pending ones: pending values only.
  handle.reads = 0;
  std::fill(cv.begin(), cv.end(), -1);
  std::fill(av.begin(), av.end(), -1);
  const std::vector<zrfChannelDelivery> d = zrfLoadRawDataForAllChannels(buffer_, destinations, 3, 2);
  EXPECT_EQ(1, handle.reads);
  EXPECT_EQ((std::vector<double>{3.5, 4.5, -1, -1, -1}), cv);
  EXPECT_EQ((std::vector<int32_t>{4, -1, -1, -1, -1}), av);
  ASSERT_EQ(2u, d.size());
  EXPECT_EQ(2u, d[0].values);
  EXPECT_EQ(1u, d[1].values);

  // From value 4 on only c has a value: the array is read no further than
  // its first entry.
  std::fill(cv.begin(), cv.end(), -1);
  void* one[] = {cv.data()};
  zrfBufReadMulti(buffer_, one, 4, 5);
  EXPECT_EQ((std::vector<double>{4.5, -1, -1, -1, -1}), cv);

  // c has five values, a four: from value 5 on neither delivers anything.
  zrfBufReadMulti(buffer_, nullptr, 5, 5);
}

TEST_F(BufMulti, ChannelWithoutValuesLeavesItsDestinationToTheNext) {
  Put<int32_t>(bytes_, 100, {1, 2});
  Put<int32_t>(bytes_, 200, {5, 6, 7, 8});
  Channel("/'g'/'short'", Indexes(ChunkIdx(zrfTypeI32, 2, 100, 8, 1)));
  Channel("/'g'/'long'", Indexes(ChunkIdx(zrfTypeI32, 4, 200, 16, 1)));
  OpenData();
  std::vector<int32_t> v(4, -1);
  void* destinations[] = {v.data()};
  zrfBufReadMulti(buffer_, destinations, 2, 2);
  EXPECT_EQ((std::vector<int32_t>{7, 8, -1, -1}), v);
}

TEST_F(BufMulti, InterleavedValuesAndBigEndianFiles) {
  // Two int16 channels interleaved: i0 j0 i1 j1 i2 j2 per chunk, two chunks.
  Put<int16_t>(bytes_, 500, {10, 11, 12}, 4, true);
  Put<int16_t>(bytes_, 502, {20, 21, 22}, 4, true);
  Put<int16_t>(bytes_, 512, {13, 14, 15}, 4, true);
  Put<int16_t>(bytes_, 514, {23, 24, 25}, 4, true);
  Put<int32_t>(bytes_, 600, {-2, 70000}, 4, true);
  Channel("/'g'/'i'", Indexes(ChunkIdx(zrfTypeI16, 3, 500, 12, 2, 4)));
  Channel("/'g'/'j'", Indexes(ChunkIdx(zrfTypeI16, 3, 502, 12, 2, 4)));
  Channel("/'g'/'k'", Indexes(ChunkIdx(zrfTypeI32, 2, 600, 8, 1)));
  file_.format.littleEndian = false;
  CountingHandle& handle = OpenData();

  std::vector<int16_t> i(6), j(6);
  std::vector<int32_t> k(2);
  void* destinations[] = {i.data(), j.data(), k.data()};
  zrfBufReadMulti(buffer_, destinations, 1, 4);
  EXPECT_EQ((std::vector<int16_t>{11, 12, 13, 14, 0, 0}), i);
  EXPECT_EQ((std::vector<int16_t>{21, 22, 23, 24, 0, 0}), j);
  EXPECT_EQ((std::vector<int32_t>{70000, 0}), k);
  // One read per row of touching values, and one for k.
  EXPECT_EQ(5, handle.reads);
}

TEST_F(BufMulti, BadIndexesAndMixedDataFail) {
  struct Case {
    zrfDataType type;
    uint32_t dimension;
    uint64_t perChunk;
    int32_t code;
  };
  const Case cases[] = {
      {zrfTypeF80, 1, 4, ZRF_ERR_EXTENDED_FLOAT},
      {0x1234, 1, 4, ZRF_ERR_UNKNOWN_TYPE},
      {zrfTypeI32, 2, 4, ZRF_ERR_MULTIDIMENSIONAL},
      // A chunk far larger than the file: refused before any allocation.
      {zrfTypeI32, 1, 1ull << 40, ZRF_ERR_READ_FAILED},
  };
  OpenData();
  for (const Case& c : cases) {
    buffer_.view.objects.Clear();
    file_.model.Clear();
    auto idx = std::make_unique<zrfIdx>();
    idx->dataType = c.type;
    idx->elementSize = 4;
    idx->dimension = c.dimension;
    idx->valuesPerChunk = c.perChunk;
    idx->chunkCount = 1;
    Channel("/'g'/'x'", Indexes(std::move(idx)));
    std::vector<int32_t> v(4);
    void* destinations[] = {v.data()};
    EXPECT_EQ(c.code, CodeOf([&] { zrfBufReadMulti(buffer_, destinations, 0, ZRF_COUNT_UNLIMITED); }))
        << c.type;
  }

  // Device raw data beside ordinary data.
  Channel("/'g'/'dev'", Indexes(ChunkIdx(zrfTypeVorexRaw, 4, 0, 16, 1)));
  EXPECT_EQ(ZRF_ERR_MIXED_RAW_DATA, CodeOf([&] { zrfBufReadMulti(buffer_, nullptr, 0, 1); }));

  // Starting in interleaved pending values.
  buffer_.view.objects.Clear();
  file_.model.Clear();
  zrfObj& p = Channel("/'g'/'p'", Indexes(ChunkIdx(zrfTypeI32, 1, 100, 4, 1)));
  SetPending<int32_t>(p, {1, 2}, zrfTypeI32);
  p.LastIdx()->interleaved = true;
  p.LastIdx()->valueStride = 8;
  std::vector<int32_t> v(4);
  void* destinations[] = {v.data()};
  EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] { zrfBufReadMulti(buffer_, destinations, 1, 1); }));
  // A missing destination for a channel with values.
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, CodeOf([&] { zrfBufReadMulti(buffer_, nullptr, 0, 1); }));
}

}  // namespace
