// Extendable (pre-allocating) storage and pre-allocation.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/advio_test_support.h"

namespace {

// The tests write only a few values, so 1048576 bytes is far more than their files need, which
// lets a reserve be told apart from data.
constexpr uint64_t kMiB = 1u << 20;

class AdvExtendableTest : public AdvioTest {
 protected:
  uint64_t OpenExtendable(const std::string& name, uint32_t mode) {
    return Open(name, mode, ZRF_FORMAT_VERSION_4713, ZRF_OPEN_FLAG_EXTENDABLE);
  }

  // The address of the by-value parameter is passed, so the value needs to last only for this
  // call. A failing ASSERT leaves just this helper, and the calling test runs on.
  void SetI32Prop(uint64_t h, uint64_t obj, const char* name, int32_t value) {
    ASSERT_EQ(ZrfPropSetU_NT(name, ZRF_TYPE_I32, &value, h, obj), 0);
  }
};

TEST_F(AdvExtendableTest, SegmentsAlignTheirRawDataAndReadBackAfterReopening) {
  const uint64_t h = OpenExtendable("e.zarf", ZRF_OPEN_MODE_CREATE);
  SetI32(h, Channel(h), {1, 2, 3});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  const uint64_t c = Create(h, "/'g'/'c'");
  SetI32Prop(h, c, "gain", 2);
  SetI32(h, c, {4, 5, 6});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  SetI32(h, Create(h, "/'g'/'c'"), {7, 8, 9});
  ASSERT_EQ(ZrfFileBufFlush_NT(0, h), 0);
  SetI32(h, Create(h, "/'g'/'d'"), {-1});
  ASSERT_EQ(ZrfFileBufFlush_NT(2, h), 0);
  // Counting takes a first value and a count, so this is 1 to 9: the three flushes of /'g'/'c'
  // read as one run, with the single value of /'g'/'d' kept out of it.
  EXPECT_EQ(ReadI32(h, "/'g'/'c'"), Counting(1, 9));
  Close(h);

  const uint64_t again = OpenExtendable("e.zarf", ZRF_OPEN_MODE_OPEN);
  EXPECT_EQ(ReadI32(again, "/'g'/'c'"), Counting(1, 9));
  // Appending after a reopen must go on from the loaded segments: 10 to 12 follow the nine values
  // that the first handle wrote.
  SetI32(again, Create(again, "/'g'/'c'"), {10, 11, 12});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, again), 0);
  EXPECT_EQ(ReadI32(again, "/'g'/'c'"), Counting(1, 12));
  Close(again);

  const Bytes data = AsBytes(ReadFile(PathOf("e.zarf")));
  const std::vector<uint64_t> starts = RawStarts(data);
  // Five flushes were made, but a flush can extend the last segment instead of starting one, so
  // only a lower bound is checked. It also keeps the loop below from passing on an empty list.
  EXPECT_GE(starts.size(), 4u);
  for (uint64_t start : starts) EXPECT_EQ(start % RAW_DATA_ALIGNMENT, 0u) << start;
  // OsSize gives -1 for a file that does not exist, so this says that extendable storage left no
  // separate index file on disk.
  EXPECT_EQ(OsSize(PathOf("e.zarf_index")), -1);

  // An ordinary open reads it like any other file.
  const uint64_t plain = Open("e.zarf", ZRF_OPEN_MODE_OPEN);
  EXPECT_EQ(ReadI32(plain, "/'g'/'c'"), Counting(1, 12));
  EXPECT_EQ(ReadI32(plain, "/'g'/'d'"), (std::vector<int32_t>{-1}));
}

TEST_F(AdvExtendableTest, ReservedSpaceIsCutBackAtClose) {
  struct {
    const char* name;
    uint32_t flags;
    uint32_t absolute;
  } const cases[] = {
      {"default absolute", 0, 1},
      {"default relative", 0, 0},
      {"extendable absolute", ZRF_OPEN_FLAG_EXTENDABLE, 1},
      {"extendable relative", ZRF_OPEN_FLAG_EXTENDABLE, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".zarf";
    const uint64_t h = Open(name, ZRF_OPEN_MODE_CREATE, ZRF_FORMAT_VERSION_4713, c.flags);
    SetI32(h, Channel(h), {1, 2, 3});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    // Taken before the reserve, because a relative reserve is counted from this length.
    const uint64_t written = DataLength(h);
    ASSERT_EQ(ZrfAdvReserveFileSize_NT(kMiB, c.absolute, h), 0);
    // An absolute reserve is the size of the whole file, 1048576 bytes, while a relative one comes
    // on top of the data: with 600 bytes written, the file would grow to 1049176.
    EXPECT_EQ(OsSize(PathOf(name)), static_cast<int64_t>(c.absolute ? kMiB : written + kMiB));
    // The data length is the logical end of the file, which a reserve must not move; the size on
    // disk is allowed to run ahead of it.
    EXPECT_EQ(DataLength(h), written);

    // New segments go after the data, not after the reserve.
    SetI32(h, Create(h, "/'g'/'c'"), {4, 5});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    EXPECT_EQ(ReadI32(h, "/'g'/'c'"), Counting(1, 5));
    const uint64_t end = DataLength(h);
    // A segment placed behind the reserve would push the end past 1 MiB, so staying below it shows
    // that the reserved room was used.
    EXPECT_LT(end, kMiB);
    // Closing cuts the file to its logical end. That end had to be read beforehand, while the
    // handle was still open.
    Close(h);
    EXPECT_EQ(OsSize(PathOf(name)), static_cast<int64_t>(end));
    const uint64_t again = Open(name, ZRF_OPEN_MODE_OPEN);
    EXPECT_EQ(ReadI32(again, "/'g'/'c'"), Counting(1, 5));
    Close(again);
  }
}

TEST_F(AdvExtendableTest, AHandleInWriteModeReservesRoomForPadding) {
  struct {
    bool writeMode;
    int64_t reserved;
  } const cases[] = {{false, 8192}, {true, 8192 + 4096}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writeMode);
    const uint64_t h = OpenExtendable("w.zarf", ZRF_OPEN_MODE_CREATE);
    SetI32(h, Channel(h), {1});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    // Creating an object without flushing it is what puts the handle in write mode here; the flush
    // before it had left that mode.
    if (c.writeMode) Create(h, "/'g2'");
    // The same absolute request gives 8192 bytes on disk outside write mode and 8192 + 4096 =
    // 12288 inside it, so even an absolute size is not exact while a write is under way.
    ASSERT_EQ(ZrfAdvReserveFileSize_NT(8192, 1, h), 0);
    EXPECT_EQ(OsSize(PathOf("w.zarf")), c.reserved);
    Close(h);
  }
}

TEST_F(AdvExtendableTest, AFileReservedButNeverWrittenLeavesNothing) {
  const uint64_t h = OpenExtendable("none.zarf", ZRF_OPEN_MODE_CREATE);
  ASSERT_EQ(ZrfAdvReserveFileSize_NT(kMiB, 1, h), 0);
  // The reserve alone brings the file into being at its full size, although it holds no data.
  EXPECT_EQ(OsSize(PathOf("none.zarf")), static_cast<int64_t>(kMiB));
  Close(h);
  // With nothing written there is no length to cut back to, and the close removes the file instead
  // of leaving an empty one.
  EXPECT_EQ(OsSize(PathOf("none.zarf")), -1);
}

TEST_F(AdvExtendableTest, TheAdvancedHandlesDirectDataSurvivesItsClose) {
  const uint64_t h = DeclaredChannel(
      "adv.zarf", ZRF_OPEN_FLAG_ADVANCED | ZRF_OPEN_FLAG_EXTENDABLE, 2);
  ASSERT_EQ(ZrfAdvReserveFileSize_NT(kMiB, 0, h), 0);
  ASSERT_EQ(WriteI32(h, Counting(1, 4)), 0);
  const uint64_t end = DataLength(h);
  // The handle is closed below through the advanced call and not through Close, so it has to leave
  // the fixture's list of open handles first.
  for (uint64_t i = 0; i < open_.size(); ++i) {
    if (open_[i] == h) open_.erase(open_.begin() + static_cast<long>(i));
  }
  ASSERT_EQ(ZrfAdvFileClose_NT(1, 0, h), 0);
  EXPECT_EQ(OsSize(PathOf("adv.zarf")), static_cast<int64_t>(end));
  const uint64_t again = Open("adv.zarf", ZRF_OPEN_MODE_OPEN);
  EXPECT_EQ(ReadI32(again, "/'g'/'c'"), Counting(1, 4));
}

TEST_F(AdvExtendableTest, TheMultiBufferSetUpReachesTheDefaultStorage) {
  const uint64_t h = Open("m.zarf");
  const uint64_t c = Channel(h);
  // Declares four values, 16 bytes, which is what the two buffers below add up to. The metadata
  // flush that follows puts this layout in the file before raw data is written for it.
  ASSERT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 4, 0, h, c), 0);
  ASSERT_EQ(ZrfFileFlushMetaData_NT(0, h), 0);
  ASSERT_EQ(ZrfFileInitMultiOverlaps_NT(2, h), 0);
  const int32_t first[] = {1, 2};
  const int32_t second[] = {3, 4};
  const void* buffers[] = {first, second};
  const uint64_t lengths[] = {8, 8};
  uint64_t written = 0;
  // The lengths are in bytes, one for each buffer, and the buffers are written in array order: 1,
  // 2 and then 3, 4. The count handed back covers both, 8 + 8 = 16.
  ASSERT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), lengths, 0, h, &written), 0);
  EXPECT_EQ(written, 16u);
  EXPECT_EQ(ReadI32(h, "/'g'/'c'"), Counting(1, 4));
  // Extendable storage has no multi-buffer write; the set-up does nothing.
  const uint64_t e = OpenExtendable("me.zarf", ZRF_OPEN_MODE_CREATE);
  EXPECT_EQ(ZrfFileInitMultiOverlaps_NT(2, e), 0);
}

// The advanced handle stays in write mode after its flushes; that alone does
// not hold up its own multi-buffer writes, a change it has not flushed does.
TEST_F(AdvExtendableTest, TheAdvancedHandleWritesDeviceBuffersAfterItsMetadataFlush) {
  const uint64_t h = DeclaredChannel("advmulti.zarf", ZRF_OPEN_FLAG_ADVANCED, 2);
  ASSERT_EQ(ZrfFileInitMultiOverlaps_NT(1, h), 0);
  const int32_t chunk[] = {1, 2};
  const void* buffers[] = {chunk};
  const uint64_t lengths[] = {sizeof chunk};
  uint64_t written = 0;
  ASSERT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), lengths, 0, h, &written), 0);
  // The same buffer goes out twice, so the channel gets 1, 2, 1, 2. The written count is for one
  // call and does not add up: it is 8 after the second write, not 16.
  ASSERT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), lengths, 0, h, &written), 0);
  EXPECT_EQ(written, sizeof chunk);

  // Leaves a property change that is not flushed yet, and this is what makes the next multi-buffer
  // write fail.
  SetI32Prop(h, Create(h, "/'g'"), "gain", 2);
  EXPECT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), lengths, 0, h, &written),
            ZRF_ERR_WRITE_PENDING);
  // Flushes the pending property so that the handle is closed with nothing outstanding.
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  Close(h);

  const uint64_t again = Open("advmulti.zarf", ZRF_OPEN_MODE_OPEN);
  // Four values and not six: the refused write must not have left part of its data behind.
  EXPECT_EQ(ReadI32(again, "/'g'/'c'"), (std::vector<int32_t>{1, 2, 1, 2}));
}

TEST_F(AdvExtendableTest, TheMultiBufferWriteNeedsASegmentWrittenSinceLoading) {
  const uint64_t h = Open("f.zarf");
  SetI32(h, Channel(h), {1, 2});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  Close(h);
  const uint64_t again = Open("f.zarf", ZRF_OPEN_MODE_OPEN);
  // The set-up succeeds on a freshly loaded file; the missing segment shows only when the write is
  // tried.
  ASSERT_EQ(ZrfFileInitMultiOverlaps_NT(1, again), 0);
  const int32_t values[] = {3, 4};
  const void* buffers[] = {values};
  const uint64_t lengths[] = {8};
  uint64_t written = 0;
  // The file does hold a segment, but this handle loaded it and did not write it, so there is no
  // place of its own to continue from.
  EXPECT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), lengths, 0, again, &written),
            ZRF_ERR_BAD_POSITION);
  Close(again);
  // A fresh handle reads the file again to show that the refused write added nothing to the stored
  // values.
  const uint64_t reader = Open("f.zarf", ZRF_OPEN_MODE_OPEN);
  EXPECT_EQ(ReadI32(reader, "/'g'/'c'"), (std::vector<int32_t>{1, 2}));
}

}  // namespace
