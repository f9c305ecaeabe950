// Direct writes and reads of raw bytes through the advanced interface.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/advio_test_support.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfRawCount.h"
#include "model/zrfIdxAdd.h"

namespace {

class AdvDirectTest : public AdvioTest {
 protected:
  void TearDown() override {
    // The API flags are set without a handle, so they would outlive the test that changed them.
    // Resetting them here also covers a test that an ASSERT ended early.
    ZrfSetAPIFlags_NT(0);
    AdvioTest::TearDown();
  }

  // A file whose channel /'g'/'c' holds `values` in one flushed segment.
  uint64_t Written(const std::string& name, const std::vector<int32_t>& values) {
    const uint64_t h = Open(name);
    SetI32(h, Channel(h), values);
    EXPECT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    return h;
  }

  uint64_t Reopen(const std::string& name, uint32_t mode = ZRF_OPEN_MODE_OPEN) {
    return Open(name, mode, ZRF_FORMAT_VERSION_4713, 0);
  }
};

struct StorageCase {
  const char* name;
  uint32_t flags;
  uint32_t toDisk;
  // Whether the raw data has to start at a multiple of RAW_DATA_ALIGNMENT; false means that the
  // start is not checked.
  bool aligned;
};

TEST_F(AdvDirectTest, DirectWritesAfterAMetadataFlushBecomeTheChannelsValues) {
  const StorageCase cases[] = {
      {"plain", 0, 0, false},
      {"plain to disk", 0, 1, true},
      {"extendable", ZRF_OPEN_FLAG_EXTENDABLE, 0, true},
      {"advanced", ZRF_OPEN_FLAG_ADVANCED, 0, false},
      {"advanced extendable", ZRF_OPEN_FLAG_ADVANCED | ZRF_OPEN_FLAG_EXTENDABLE, 1, true},
  };
  for (const StorageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".zarf";
    const uint64_t h = DeclaredChannel(name, c.flags, 4, c.toDisk);
    ASSERT_EQ(WriteI32(h, Counting(1, 4)), 0);
    ASSERT_EQ(WriteI32(h, Counting(5, 4)), 0);
    EXPECT_EQ(ReadI32(h, "/'g'/'c'"), Counting(1, 8));
    // Only whole chunks count while the file is open.
    ASSERT_EQ(WriteI32(h, Counting(9, 2)), 0);
    EXPECT_EQ(ReadI32(h, "/'g'/'c'"), Counting(1, 8));
    Close(h);

    const Bytes data = AsBytes(ReadFile(PathOf(name)));
    const std::vector<uint64_t> starts = RawStarts(data);
    // The three direct writes extend the segment that the metadata flush began, so the closed file
    // has a single raw data start.
    ASSERT_EQ(starts.size(), 1u);
    if (c.aligned) {
      EXPECT_EQ(starts[0] % RAW_DATA_ALIGNMENT, 0u);
    }
    // Ten int32 values make 40 bytes after the raw data start. The two values of the part chunk
    // are on disk although they did not count above, and nothing follows them.
    EXPECT_EQ(data.size(), starts[0] + 10 * sizeof(int32_t));
    // Read back from disk, the last part chunk counts as well.
    const uint64_t again = Reopen(name);
    EXPECT_EQ(ReadI32(again, "/'g'/'c'"), Counting(1, 10));
    Close(again);
  }
}

TEST_F(AdvDirectTest, DeviceChannelsGrowByWholeChunks) {
  const uint64_t h = Open("device.zarf");
  const uint64_t c = Channel(h);
  zrfHandle& handleState = *zrfRegistry().Find(h);
  zrfObj& obj = handleState.view.objects.ById(c);
  zrfVorexFCIdx idx;
  idx.valuesPerChunk = 8;
  idx.rawWidths = {4};
  idx.records.push_back({5, 0, 0, 0, 0});
  zrfAddIdx(obj, idx, true);
  zrfObj& inFile = *obj.twin;
  ASSERT_EQ(ZrfFileFlushMetaData_NT(0, h), 0);

  const std::vector<uint8_t> chunk(32, 0x5A);
  ASSERT_EQ(ZrfAdvWriteRawData_NT(chunk.data(), chunk.size(), 0, h), 0);
  ASSERT_EQ(ZrfAdvWriteRawData_NT(chunk.data(), chunk.size(), 0, h), 0);
  EXPECT_EQ(zrfTotalCount(inFile), 16u);
  ASSERT_EQ(ZrfAdvWriteRawData_NT(chunk.data(), 16, 0, h), 0);
  EXPECT_EQ(zrfTotalCount(inFile), 16u);
  ASSERT_EQ(ZrfAdvWriteRawData_NT(chunk.data(), 16, 0, h), 0);
  EXPECT_EQ(zrfTotalCount(inFile), 24u);
}

TEST_F(AdvDirectTest, AWriteWaitsForAnotherHandlesPendingChanges) {
  const uint64_t a = Written("w.zarf", {1, 2});
  const uint64_t b = Reopen("w.zarf");
  const uint64_t length = DataLength(a);
  // An object created but not yet flushed is the pending change that holds up handle b.
  Create(a, "/'g2'");
  EXPECT_EQ(WriteI32(b, {7}), ZRF_ERR_WRITE_PENDING);
  // The refused write must not have appended its 4 bytes.
  EXPECT_EQ(DataLength(a), length);
  // The writing handle itself may write directly, and keeps its changes.
  EXPECT_EQ(WriteI32(a, {3}), 0);
  // The answer comes as the status: 0 while changes are pending, -1 once the flush has written
  // them.
  EXPECT_EQ(ZrfFileBufIsTransactionPending_NT(a), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(1, a), 0);
  EXPECT_TRUE(InFileModel(a, "/'g2'"));
  EXPECT_EQ(ZrfFileBufIsTransactionPending_NT(a), -1);
}

TEST_F(AdvDirectTest, AReadWaitsForPendingChangesOnlyWhenTheFlagsSaySo) {
  struct {
    uint32_t apiFlags;
    int32_t expected;
  } const cases[] = {{0, 0}, {ZRF_API_FLAG_NO_READ_WHILE_WRITING, ZRF_ERR_WRITE_PENDING}};
  const uint64_t h = Written("r.zarf", {1, 2});
  // The pending change belongs to the reading handle itself, and with the flag set even its own
  // read is refused.
  Create(h, "/'g2'");
  const uint64_t channel = Create(h, "/'g'/'c'");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.apiFlags);
    ASSERT_EQ(ZrfSetAPIFlags_NT(c.apiFlags), 0);
    int32_t value = 0;
    // Each round positions anew, because the successful read of the first round moved on by 4
    // bytes. The seek itself succeeds with the flag set; the refusal comes from the read.
    ASSERT_EQ(ZrfAdvSetNextFilePos_NT(0, ZRF_SEEK_SAMPLE, 0, h, channel), 0);
    EXPECT_EQ(ReadBytes(h, &value, sizeof value), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(value, 1);
    }
  }
}

TEST_F(AdvDirectTest, AReadOnlyHandleCannotWrite) {
  Close(Written("ro.zarf", {1}));
  const uint64_t h = Reopen("ro.zarf", ZRF_OPEN_MODE_READ_ONLY);
  EXPECT_EQ(WriteI32(h, {7}), ZRF_ERR_READ_ONLY);
}

TEST_F(AdvDirectTest, AppendingNeedsASegmentWrittenSinceLoading) {
  Close(Written("l.zarf", {1, 2, 3}));
  const uint64_t h = Reopen("l.zarf");
  const uint64_t length = DataLength(h);
  // Bytes after the last finished segment would start no segment.
  EXPECT_EQ(WriteI32(h, {7}), ZRF_ERR_BAD_POSITION);
  EXPECT_EQ(DataLength(h), length);
  // Rewriting values in place needs none.
  const uint64_t c = Create(h, "/'g'/'c'");
  // Value number 1 is the second one, so {1, 2, 3} becomes {1, 42, 3}. The third argument asks for
  // a position for writing, which lets the write succeed where the append above was refused.
  ASSERT_EQ(ZrfAdvSetNextFilePos_NT(1, ZRF_SEEK_SAMPLE, 1, h, c), 0);
  ASSERT_EQ(WriteI32(h, {42}), 0);
  EXPECT_EQ(DataLength(h), length);
  Close(h);
  const uint64_t again = Reopen("l.zarf");
  EXPECT_EQ(ReadI32(again, "/'g'/'c'"), (std::vector<int32_t>{1, 42, 3}));
}

TEST_F(AdvDirectTest, ReadsStartAtTheFirstWrittenRawDataAndStopAtTheEnd) {
  const uint64_t h = Written("d.zarf", Counting(1, 6));
  std::vector<int32_t> values(6);
  // No position was set before this read, and its 24 bytes are exactly the six values.
  ASSERT_EQ(ReadBytes(h, values.data(), 24), 0);
  EXPECT_EQ(values, Counting(1, 6));
  EXPECT_EQ(ReadBufSize(h), 0u);
  EXPECT_EQ(ReadBytes(h, values.data(), 1), ZRF_ERR_READ_FAILED);

  ASSERT_EQ(ZrfAdvSetNextFilePos_NT(0, ZRF_SEEK_SAMPLE, 0, h, Create(h, "/'g'/'c'")), 0);
  const uint64_t start = ReadBufSize(h);
  // 28 bytes are asked for where 24 remain. The read fails as a whole instead of delivering a
  // part, and the position stays, so the next read still begins at the first value.
  EXPECT_EQ(ReadBytes(h, values.data(), 28), ZRF_ERR_READ_FAILED);
  EXPECT_EQ(ReadBufSize(h), start);
  ASSERT_EQ(ReadBytes(h, values.data(), 8), 0);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(ReadBufSize(h), start - 8);
}

TEST_F(AdvDirectTest, NullArgumentsAndClosedHandles) {
  const uint64_t h = Written("n.zarf", {1});
  // `&none` is a valid pointer to a null buffer, which tells a null buffer apart from a null
  // argument in the read cases.
  void* none = nullptr;
  int32_t value = 0;
  uint64_t size = 0;
  // The calls run while the table is being initialised, in the order written; the loop afterwards
  // just compares their results. A write of zero bytes succeeds even from null.
  struct {
    const char* what;
    int32_t got;
    int32_t expected;
  } const cases[] = {
      {"write from null", ZrfAdvWriteRawData_NT(nullptr, 4, 0, h), ZRF_ERR_INVALID_ARGUMENT},
      {"write nothing", ZrfAdvWriteRawData_NT(nullptr, 0, 0, h), 0},
      {"read through null", ZrfAdvReadRawData_NT(nullptr, 4, 0, h), ZRF_ERR_INVALID_ARGUMENT},
      {"read into null", ZrfAdvReadRawData_NT(&none, 4, 0, h), ZRF_ERR_INVALID_ARGUMENT},
      {"size into null", ZrfAdvGetReadBufSize_NT(nullptr, h), ZRF_ERR_INVALID_ARGUMENT},
      {"write closed", ZrfAdvWriteRawData_NT(&value, 4, 0, 0x7A7A0000FFull), ZRF_ERR_BAD_HANDLE},
      {"read closed", ReadBytes(0x7A7A0000FFull, &value, 4), ZRF_ERR_BAD_HANDLE},
      {"size closed", ZrfAdvGetReadBufSize_NT(&size, 0x7A7A0000FFull), ZRF_ERR_BAD_HANDLE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(AdvDirectTest, ClearingADeclaredIndexLeavesTheChannelWithoutData) {
  const uint64_t h = Open("x.zarf");
  const uint64_t c = Channel(h);
  ASSERT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 4, 0, h, c), 0);
  ASSERT_EQ(ZrfAdvClearIdx_NT(h, c), 0);
  // Starts at 99 so that the 0 expected below must come from the call.
  uint64_t n = 99;
  ASSERT_EQ(ZrfObjGetIdxCntIM_NT(&n, h, c), 0);
  EXPECT_EQ(n, 0u);
  // Clearing an index that is already gone succeeds, whereas an object id that does not exist is
  // an error.
  EXPECT_EQ(ZrfAdvClearIdx_NT(h, c), 0);
  EXPECT_EQ(ZrfAdvClearIdx_NT(h, 12345), ZRF_ERR_INVALID_OBJECT);
  ASSERT_EQ(ZrfFileFlushMetaData_NT(0, h), 0);
  ASSERT_EQ(ZrfObjGetIdxCnt_NT(&n, h, Create(h, "/'g'/'c'")), 0);
  EXPECT_EQ(n, 0u);

  // A channel with values of its own keeps them.
  const uint64_t again = Create(h, "/'g'/'c'");
  SetI32(h, again, {1, 2});
  // The clear comes between setting the values and flushing them, so it would lose them if it
  // dropped more than a declared index.
  ASSERT_EQ(ZrfAdvClearIdx_NT(h, again), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  EXPECT_EQ(ReadI32(h, "/'g'/'c'"), (std::vector<int32_t>{1, 2}));
}

}  // namespace
