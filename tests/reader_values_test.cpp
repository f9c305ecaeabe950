// Reading a channel's values from the data file as its indexes place them,
// and from the handle's pending values.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/zrfByteWriter.h"
#include "reader/zrfRawDataAll.h"
#include "reader/zrfValueRead.h"
#include "support/reader_test_support.h"

namespace {

constexpr uint64_t kFileSize = 400;
constexpr int32_t kUntouched = -1;

// A channel's indexes in the data file. Its values are numbered in channel
// order and each value holds its own number, so that any run read back
// must be first, first + 1, ...
struct Layout {
  std::string name;
  std::vector<ReaderChunks> equal;
  // An index that lists its chunks, put before the equally spaced ones.
  std::vector<uint64_t> listedPositions;
  std::vector<uint64_t> listedStrides;
  uint64_t listedValuesPerChunk = 0;
};

void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

class ValueReadTest : public ReaderTest, public ::testing::WithParamInterface<Layout> {
 protected:
  // Builds the data file and the file object's indexes; *total receives
  // the number of values.
  void Build(const Layout& layout, bool bigEndian, int32_t* total) {
    std::vector<std::unique_ptr<zrfIdx>> indexes;
    if (!layout.listedPositions.empty()) {
      indexes.push_back(ReaderListedIdx(zrfTypeI32, layout.listedValuesPerChunk, layout.listedPositions,
                                        layout.listedStrides));
    }
    for (const ReaderChunks& c : layout.equal) indexes.push_back(ReaderIdx(zrfTypeI32, c));

    std::vector<uint8_t> bytes(kFileSize, 0xEE);
    int32_t number = 0;
    for (const auto& idx : indexes) {
      for (uint64_t i = 0; i < idx->chunkCount; ++i) {
        const uint64_t step = idx->ValueStrideOf(i) != 0 ? idx->ValueStrideOf(i) : 4;
        for (uint64_t k = 0; k < idx->valuesPerChunk; ++k) {
          const uint64_t pos = idx->ChunkPos(i) + k * step;
          ASSERT_LE(pos + 4, bytes.size());
          zrfStoreU32(&bytes[pos], uint32_t(number++), bigEndian);
        }
      }
    }
    OpenData(bytes, bigEndian);
    zrfObj& obj = FileObj("/'g'/'c'");
    for (auto& idx : indexes) obj.Indexes().push_back(std::move(idx));
    *total = number;
  }
};

TEST_P(ValueReadTest, DeliversExactlyTheRequestedRun) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    file_.model.Clear();
    handleState_.view.objects.Clear();
    int32_t total = 0;
    ASSERT_NO_FATAL_FAILURE(Build(GetParam(), bigEndian, &total));
    zrfObj& obj = ViewObj("/'g'/'c'");
    for (int32_t first = 0; first <= total + 1; ++first) {
      for (int32_t count = 0; count <= total + 1; ++count) {
        std::vector<int32_t> out(count + 1, kUntouched);
        const uint64_t got = zrfGetRawDataAll(file_, obj, out.data(), first, count);
        const int32_t expected = std::max(0, std::min(count, total - first));
        ASSERT_EQ(uint64_t(expected), got) << "first " << first << " count " << count;
        for (int32_t k = 0; k < expected; ++k) ASSERT_EQ(first + k, out[k]) << "first " << first;
        ASSERT_EQ(kUntouched, out[expected]) << "first " << first << " count " << count;
      }
    }
  }
}

// A 16-byte chunk of the channel in a 40-byte chunk of the segment, and so
// on; see each case for the shapes that matter.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ValueReadTest,
    ::testing::Values(
        // Three segments: whole chunks with other channels between them,
        // then fewer values per chunk, then a partial last chunk.
        Layout{"ContiguousSegments", {{8, 40, 3, 4}, {200, 12, 2, 3}, {240, 0, 1, 2}}, {}, {}},
        Layout{"InterleavedSegments", {{4, 48, 2, 4, 12}, {100, 24, 1, 3, 8}}, {}, {}},
        // Each listed chunk with its own stride, contiguous among them.
        Layout{"ListedChunks", {{300, 16, 2, 4}}, {0, 64, 160}, {0, 8, 12}, 3},
        // Indexes without values are passed over.
        Layout{"EmptyIndexesBetween", {{8, 16, 2, 4}, {100, 16, 0, 4}, {120, 16, 3, 0}, {200, 12, 1, 3}},
               {}, {}}),
    [](const ::testing::TestParamInfo<Layout>& info) { return info.param.name; });

// Native bytes of a value and the bytes a big-endian file holds for it.
struct Swapped {
  const char* what;
  zrfDataType type;
  std::vector<uint8_t> native;
  std::vector<uint8_t> inFile;
};

template <typename T>
std::vector<uint8_t> NativeBytes(const std::vector<T>& parts) {
  std::vector<uint8_t> out(parts.size() * sizeof(T));
  std::memcpy(out.data(), parts.data(), out.size());
  return out;
}

// Reverses each `part` bytes of `native`.
std::vector<uint8_t> Reversed(std::vector<uint8_t> native, size_t part) {
  for (size_t i = 0; i + part <= native.size(); i += part) {
    std::reverse(native.begin() + i, native.begin() + i + part);
  }
  return native;
}

TEST_F(ReaderTest, BigEndianValuesAreReversedByTheirWidth) {
  const std::vector<uint8_t> i16 = NativeBytes<int16_t>({0x0102});
  const std::vector<uint8_t> i32 = NativeBytes<int32_t>({0x01020304});
  const std::vector<uint8_t> i64 = NativeBytes<int64_t>({0x0102030405060708});
  const std::vector<uint8_t> f32 = NativeBytes<float>({1.5f});
  const std::vector<uint8_t> f64 = NativeBytes<double>({-3.25});
  const std::vector<uint8_t> c64 = NativeBytes<float>({1.5f, -2.25f});
  const std::vector<uint8_t> c128 = NativeBytes<double>({1.5, -2.25});
  const std::vector<uint8_t> stamp = NativeBytes<uint64_t>({0x1112131415161718, 0x2122232425262728});
  const Swapped cases[] = {
      {"int16", zrfTypeI16, i16, Reversed(i16, 2)},
      {"int32", zrfTypeI32, i32, Reversed(i32, 4)},
      {"int64", zrfTypeI64, i64, Reversed(i64, 8)},
      {"float", zrfTypeF32, f32, Reversed(f32, 4)},
      {"double", zrfTypeF64, f64, Reversed(f64, 8)},
      {"complex64 per half", zrfTypeComplex64, c64, Reversed(c64, 4)},
      {"complex128 per half", zrfTypeComplex128, c128, Reversed(c128, 8)},
      {"timestamp whole", zrfTypeTimestamp, stamp, Reversed(stamp, 16)},
      {"one byte untouched", zrfTypeU8, {0xAB}, {0xAB}},
  };
  for (const Swapped& c : cases) {
    SCOPED_TRACE(c.what);
    file_.model.Clear();
    handleState_.view.objects.Clear();
    // Two values, so that each is reversed in its own place.
    std::vector<uint8_t> bytes = c.inFile;
    bytes.insert(bytes.end(), c.inFile.begin(), c.inFile.end());
    OpenData(bytes, true);
    FileObj("/'g'/'c'").Indexes().push_back(ReaderIdx(c.type, {0, bytes.size(), 1, 2}));

    std::vector<uint8_t> out(bytes.size());
    uint64_t count = 2;
    zrfReadValues(handleState_, ViewObj("/'g'/'c'"), out.data(), 0, &count, true, false);
    ASSERT_EQ(2u, count);
    std::vector<uint8_t> expected = c.native;
    expected.insert(expected.end(), c.native.begin(), c.native.end());
    EXPECT_EQ(expected, out);
  }
}

// Six values 0 .. 5 in the file, 100 .. 102 pending.
class PendingReadTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    std::vector<uint8_t> bytes;
    for (int32_t v = 0; v < 6; ++v) bytes.insert(bytes.end(), {uint8_t(v), 0, 0, 0});
    OpenData(bytes);
    FileObj("/'g'/'c'").Indexes().push_back(ReaderIdx(zrfTypeI32, {0, 12, 2, 3}));
    SetPending<int32_t>(ViewObj("/'g'/'c'"), zrfTypeI32, {100, 101, 102});
  }

  std::vector<int32_t> Read(uint64_t first, uint64_t count, bool fromFile, bool withPending) {
    std::vector<int32_t> out(count + 1, kUntouched);
    uint64_t n = count;
    zrfReadValues(handleState_, ViewObj("/'g'/'c'"), out.data(), first, &n, fromFile, withPending);
    EXPECT_EQ(kUntouched, out[n]);
    out.resize(n);
    return out;
  }
};

TEST_F(PendingReadTest, PendingValuesContinueTheFileRun) {
  struct Case {
    uint64_t first;
    uint64_t count;
    bool withPending;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {4, 10, true, {4, 5, 100, 101, 102}},
      {4, 3, true, {4, 5, 100}},
      {6, 10, true, {100, 101, 102}},
      {7, 10, true, {101, 102}},
      {9, 10, true, {}},
      {20, 10, true, {}},
      {0, 0, true, {}},
      {4, 10, false, {4, 5}},
      // First equal to the values in the file: nothing, and no error.
      {6, 10, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("first " + std::to_string(c.first) + " count " + std::to_string(c.count));
    EXPECT_EQ(c.expected, Read(c.first, c.count, true, c.withPending));
  }
}

TEST_F(PendingReadTest, PendingOnlyRead) {
  EXPECT_EQ((std::vector<int32_t>{100, 101, 102}), Read(0, 10, false, false));
  EXPECT_EQ((std::vector<int32_t>{101}), Read(1, 1, false, false));
  EXPECT_EQ((std::vector<int32_t>{}), Read(3, 5, false, false));

  int32_t out[4] = {};
  uint64_t count = 4;
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT,
            CodeOf([&] { zrfReadValues(handleState_, ViewObj("/'g'/'c'"), out, 4, &count, false, false); }));
  EXPECT_EQ(4u, count);

  // An index that claims more values than the buffer holds copies only
  // what is there.
  ViewObj("/'g'/'c'").Pending().raw.resize(8);
  EXPECT_EQ((std::vector<int32_t>{100, 101}), Read(0, 10, false, false));
  ViewObj("/'g'/'c'").Pending().raw.clear();
  EXPECT_EQ((std::vector<int32_t>{}), Read(0, 10, false, false));
}

TEST_F(PendingReadTest, RefusedReadsLeaveTheCount) {
  struct Case {
    const char* what;
    std::function<void(zrfObj& fileObj)> change;
    int32_t code;
  };
  const Case cases[] = {
      {"two dimensions", [](zrfObj& o) { o.LastIdx()->dimension = 2; }, ZRF_ERR_MULTIDIMENSIONAL},
      {"extended float", [](zrfObj& o) { o.LastIdx()->dataType = zrfTypeF80; }, ZRF_ERR_EXTENDED_FLOAT},
      {"unknown type", [](zrfObj& o) { o.LastIdx()->dataType = 1234; }, ZRF_ERR_UNKNOWN_TYPE},
      {"device raw data", [](zrfObj& o) { o.LastIdx()->dataType = zrfTypeVorexRaw; }, ZRF_ERR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zrfObj& fileObj = FileObj("/'g'/'c'");
    fileObj.Indexes().clear();
    fileObj.Indexes().push_back(ReaderIdx(zrfTypeI32, {0, 12, 2, 3}));
    c.change(fileObj);
    int32_t out[8] = {};
    uint64_t count = 8;
    EXPECT_EQ(c.code,
              CodeOf([&] { zrfReadValues(handleState_, ViewObj("/'g'/'c'"), out, 0, &count, true, true); }));
    EXPECT_EQ(8u, count);
  }
  uint64_t count = 1;
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, CodeOf([&] {
              zrfReadValues(handleState_, ViewObj("/'g'/'c'"), nullptr, 0, &count, true, false);
            }));
}

TEST_F(ReaderTest, FileThatEndsEarlyDeliversTheValuesItHolds) {
  // The index claims two chunks; the file holds one and a half.
  OpenData({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
  FileObj("/'g'/'c'").Indexes().push_back(ReaderIdx(zrfTypeI32, {0, 8, 2, 2}));
  int32_t out[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  EXPECT_EQ(3u, zrfGetRawDataAll(file_, ViewObj("/'g'/'c'"), out, 0, 4));
  EXPECT_EQ(3, out[2]);
  EXPECT_EQ(kUntouched, out[3]);
}

TEST_F(ReaderTest, ChannelWithoutRawDataReadsNothing) {
  OpenData({});
  int32_t out[2] = {};
  uint64_t count = 2;
  zrfReadValues(handleState_, ViewObj("/'g'/'c'"), out, 0, &count, true, true);
  EXPECT_EQ(0u, count);
}

}  // namespace
