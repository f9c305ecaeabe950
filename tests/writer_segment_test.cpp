// The segments the writer produces, byte by byte.
#include <memory>

#include "io/zrfFileStdBufed.h"
#include "support/format_test_support.h"
#include "support/writer_test_support.h"

namespace {

class WriterSegmentTest : public WriterTest {};

// A disk handle that logs its positioned writes ('d' data, 'i' index).
class PatchLoggingHandle : public zrfFileStdBufed {
 public:
  PatchLoggingHandle(char file, std::vector<std::pair<char, uint64_t>>& log) : file_(file), log_(log) {}
  void WriteAt(const void* buffer, uint64_t position, uint64_t length) override {
    log_.emplace_back(file_, position);
    zrfFileStdBufed::WriteAt(buffer, position, length);
  }

 private:
  char file_;
  std::vector<std::pair<char, uint64_t>>& log_;
};

TEST_F(WriterSegmentTest, FirstSegmentIsTheExampleAndItsHeaderGoesToTheIndexFile) {
  const uint64_t h = Open("x.zarf");
  SetI32(h, Channel(h), {1, 2, 3});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);

  Bytes expected = ExampleSegment();
  std::memset(expected.data() + NEXT_SEGMENT_OFFSET_POS, 0xFF, 8);  // still open
  EXPECT_EQ(DataOf("x.zarf"), expected);
  // The first 84 bytes are the lead-in of 28 and 56 bytes of metadata. The index file gets these
  // without the 12 bytes of values, and its tag differs in the fourth letter.
  Bytes header(expected.begin(), expected.begin() + 84);
  header[3] = 'h';
  EXPECT_EQ(IndexOf("x.zarf"), header);

  ASSERT_EQ(ZrfFileBufFlush_NT(2, h), 0);  // patches the open segment
  EXPECT_EQ(DataOf("x.zarf"), ExampleSegment());
  // The offset counts 56 bytes of metadata and 12 of values, 68 in all. The index file repeats the
  // data file's number although it holds no values itself.
  EXPECT_EQ(U64At(IndexOf("x.zarf"), NEXT_SEGMENT_OFFSET_POS), 68u);
}

TEST_F(WriterSegmentTest, TwoAppendsBeforeAFlushMakeOneIndex) {
  const uint64_t h = Open("x.zarf");
  const uint64_t c = Channel(h);
  std::vector<int32_t> ten(10, 7);
  SetI32(h, c, ten);
  SetI32(h, c, ten);
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);

  const Bytes data = DataOf("x.zarf");
  // Index of /'g'/'c': length, type, dimension, value count.
  EXPECT_EQ(U32At(data, 60), 20u);
  EXPECT_EQ(U64At(data, 72), 20u);
  EXPECT_EQ(data.size(), 84u + 80u);
  EXPECT_EQ(ReadI32(h, "/'g'/'c'"), std::vector<int32_t>(20, 7));
}

// A flush with nothing but more values of the same layout: a 4713 file
// appends them to the open segment, a 4712 file starts a segment without
// metadata.
TEST_F(WriterSegmentTest, UnchangedLayoutAppendsOnlyIn4713) {
  struct Case {
    uint32_t version;
    size_t dataGrowth;
    size_t indexGrowth;
  };
  // Three int32 make 12 bytes of values. The 4712 file adds a lead-in of 28 to both files, while
  // the 4713 file leaves its index file at the same size.
  for (const Case& c : {Case{4713, 12, 0}, Case{4712, 28 + 12, 28}}) {
    SCOPED_TRACE(c.version);
    const std::string name = "v" + std::to_string(c.version) + ".zarf";
    const uint64_t h = Open(name, ZRF_OPEN_MODE_CREATE, c.version);
    SetI32(h, Channel(h), {1, 2, 3});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    // The buffer reset dropped the objects: the channel is looked up again.
    SetI32(h, Create(h, "/'g'/'c'"), {4, 5, 6});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    // The second segment lists only the channel, so the third continues it.
    SetI32(h, Create(h, "/'g'/'c'"), {7, 8, 9});
    // Setting values fills the buffer without writing, so the sizes taken here are those just
    // before the third flush.
    const size_t dataBefore = DataOf(name).size();
    const size_t indexBefore = IndexOf(name).size();
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);

    const Bytes data = DataOf(name);
    EXPECT_EQ(data.size() - dataBefore, c.dataGrowth);
    EXPECT_EQ(IndexOf(name).size() - indexBefore, c.indexGrowth);
    if (c.version == 4712) {
      EXPECT_EQ(TocAt(data, dataBefore), TOC_HAS_RAW_DATA);
      // An offset of 0 means that the values follow the lead-in directly, with no metadata between
      // them.
      EXPECT_EQ(U64At(data, dataBefore + RAW_DATA_OFFSET_POS), 0u);
    }
    EXPECT_EQ(ReadI32(h, "/'g'/'c'"), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    Close(h);
    // Reopened, the file reads the same and no segment is left open.
    const uint64_t again = Open(name, ZRF_OPEN_MODE_OPEN, c.version);
    EXPECT_EQ(ReadI32(again, "/'g'/'c'"), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const Bytes closed = DataOf(name);
    // Walks from segment to segment, each step being the lead-in plus the stored offset: a first
    // segment with offset 68 leads to position 96. The check comes before the addition because an
    // unfinished offset is all ones and would make the position wrap round.
    for (size_t pos = 0; pos < closed.size();) {
      const uint64_t next = U64At(closed, pos + NEXT_SEGMENT_OFFSET_POS);
      ASSERT_NE(next, SEGMENT_UNFINISHED) << pos;
      pos += LEAD_IN_SIZE + next;
    }
  }
}

// Values appended one at a time land in order, in one segment per flush,
// also when a flush lends the emptied buffer to the next segment's values
// (after a short segment and after a long one), in both versions.
TEST_F(WriterSegmentTest, SingleValueAppendsAcrossFlushesReadBackInOrder) {
  const std::vector<int32_t> appendsPerFlush = {3000, 1, 5000, 2, 700};
  for (const uint32_t version : {4713u, 4712u}) {
    SCOPED_TRACE(version);
    const std::string name = "one_by_one" + std::to_string(version) + ".zarf";
    const uint64_t h = Open(name, ZRF_OPEN_MODE_CREATE, version);
    Channel(h);
    std::vector<int32_t> expected;
    for (const int32_t appends : appendsPerFlush) {
      const uint64_t c = Create(h, "/'g'/'c'");
      for (int32_t k = 0; k < appends; ++k) {
        const int32_t v = static_cast<int32_t>(expected.size()) * 7 + 1;
        ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_I32, 1, &v, h, c), 0);
        expected.push_back(v);
      }
      ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    }
    Close(h);

    const uint64_t again = Open(name, ZRF_OPEN_MODE_OPEN, version);
    std::vector<int32_t> back(expected.size() + 1);
    uint64_t count = back.size();
    ASSERT_EQ(ZrfObjRawGet_NT(back.data(), 0, &count, again, Create(again, "/'g'/'c'"), 1), 0);
    back.resize(count);
    EXPECT_EQ(back, expected);
  }
}

TEST_F(WriterSegmentTest, PropertySetToItsFileValueGivesNoEntry) {
  const uint64_t h = Open("x.zarf");
  const int32_t gain = 5;
  const uint64_t g = Create(h, "/'g'");
  ASSERT_EQ(ZrfPropSetU_NT("gain", ZRF_TYPE_I32, &gain, h, g), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  const size_t size = DataOf("x.zarf").size();

  const uint64_t again = Create(h, "/'g'");
  ASSERT_EQ(ZrfPropSetU_NT("gain", ZRF_TYPE_I32, &gain, h, again), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  // A property equal to the one in the file is dropped when flushing, and since nothing else
  // changed, not even a lead-in is written.
  EXPECT_EQ(DataOf("x.zarf").size(), size);

  const int32_t other = 6;
  ASSERT_EQ(ZrfPropSetU_NT("gain", ZRF_TYPE_I32, &other, h, Create(h, "/'g'")), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  const Bytes data = DataOf("x.zarf");
  ASSERT_GT(data.size(), size);
  // The new segment starts at the old file size, and its object count comes right after the
  // lead-in.
  EXPECT_EQ(U32At(data, size + LEAD_IN_SIZE), 1u);  // one entry: the group
}

TEST_F(WriterSegmentTest, MinimumBufferSizeHoldsBackUntilAForcedFlush) {
  const uint64_t h = Open("x.zarf");
  const uint64_t c = Channel(h);
  ASSERT_EQ(ZrfObjRawMinBufSizeSet_NT(100, h, c), 0);
  // These are 40 values but 160 bytes. They are held back by a minimum of 100, so the minimum
  // counts values, not bytes.
  SetI32(h, c, std::vector<int32_t>(40, 1));

  ASSERT_EQ(ZrfFileBufFlush_NT(0, h), 0);
  const Bytes first = DataOf("x.zarf");
  EXPECT_EQ(U32At(first, LEAD_IN_SIZE), 1u);  // only the group was written
  EXPECT_EQ(TocAt(first, 0) & TOC_HAS_RAW_DATA, 0u);

  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  const Bytes second = DataOf("x.zarf");
  // The forced flush writes a lead-in of 28, an object count of 4, the channel's entry of 36 and
  // 160 bytes of values, 228 in all. The group is not listed again.
  EXPECT_EQ(second.size() - first.size(), 28u + 4 + (4 + 8 + 20 + 4) + 160);
  EXPECT_EQ(ReadI32(h, "/'g'/'c'"), std::vector<int32_t>(40, 1));
}

TEST_F(WriterSegmentTest, MinimumBufferSizeIsInheritedFromTheGroup) {
  const uint64_t h = Open("x.zarf");
  const uint64_t c = Channel(h);
  // The channel already exists when its group gets the minimum, so the inherited value is found
  // when it is asked for and not copied when the channel is made.
  ASSERT_EQ(ZrfObjRawMinBufSizeSet_NT(8, h, Create(h, "/'g'")), 0);
  uint64_t size = 0;
  ASSERT_EQ(ZrfObjRawMinBufSizeGet_NT(&size, h, c), 0);
  EXPECT_EQ(size, 8u);
  // Zero counts as a value that was set. It hides the group's 8 and does not fall back to it.
  ASSERT_EQ(ZrfObjRawMinBufSizeSet_NT(0, h, c), 0);  // its own value wins
  ASSERT_EQ(ZrfObjRawMinBufSizeGet_NT(&size, h, c), 0);
  EXPECT_EQ(size, 0u);
}

TEST_F(WriterSegmentTest, ObjectOfTheLastSegmentNotTakenUpStartsANewList) {
  const uint64_t h = Open("x.zarf");
  // Takes up a, and b if asked, then flushes. It returns the data file's size before the flush,
  // which is where a new segment starts if the flush makes one.
  const auto flushAB = [&](bool withB, int32_t a, int32_t b) {
    SetI32(h, Create(h, "/'g'/'a'"), {a});
    if (withB) SetI32(h, Create(h, "/'g'/'b'"), {b});
    const size_t before = DataOf("x.zarf").size();
    EXPECT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    return before;
  };
  Create(h, "/'g'");
  flushAB(true, 1, 2);
  // The group of the first segment is not taken up again.
  const size_t second = flushAB(true, 3, 4);
  EXPECT_NE(TocAt(DataOf("x.zarf"), second) & TOC_NEW_OBJECT_LIST, 0u);
  // The same two channels in their places continue the open segment.
  const size_t third = flushAB(true, 5, 6);
  // Growth of 8 bytes is one int32 for each channel and leaves no room for a lead-in, so the
  // values were appended to the open segment.
  EXPECT_EQ(DataOf("x.zarf").size(), third + 8);
  // b is not taken up again.
  const size_t fourth = flushAB(false, 7, 0);
  const Bytes data = DataOf("x.zarf");
  // Growth beyond a lead-in shows that a new segment was started, so the flags read at `fourth`
  // are really those of a segment.
  ASSERT_GT(data.size(), fourth + LEAD_IN_SIZE);
  EXPECT_NE(TocAt(data, fourth) & TOC_NEW_OBJECT_LIST, 0u);

  EXPECT_EQ(ReadI32(h, "/'g'/'a'"), (std::vector<int32_t>{1, 3, 5, 7}));
  EXPECT_EQ(ReadI32(h, "/'g'/'b'"), (std::vector<int32_t>{2, 4, 6}));
}

TEST_F(WriterSegmentTest, BigEndianReversesValuesButNotCharacters) {
  const uint64_t h = Open("big.zarf", ZRF_OPEN_MODE_CREATE, 4713, ZRF_OPEN_FLAG_BIG_ENDIAN);
  SetI32(h, Channel(h), {1, 2, 3});
  ASSERT_EQ(ZrfFileBufFlush_NT(2, h), 0);
  EXPECT_EQ(DataOf("big.zarf"), ExampleSegmentBigEndian());

  const uint64_t s = Create(h, "/'g'/'s'");
  const char* strings[] = {"ab", "c"};
  ASSERT_EQ(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, 2, strings, nullptr, h, s), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  const Bytes data = DataOf("big.zarf");
  // The last 11 bytes are the string values: two end positions of 4 bytes, then 3 characters. "ab"
  // ends at 2 and "c" at 3. The positions follow the file's byte order, the characters keep
  // theirs.
  const Bytes block(data.end() - 11, data.end());
  EXPECT_EQ(block, (Bytes{0, 0, 0, 2, 0, 0, 0, 3, 'a', 'b', 'c'}));
}

// Strings appended one call at a time give the block a single call gives,
// in either byte order, and read back while pending and once written.
TEST_F(WriterSegmentTest, StringsAppendedOneByOneMakeTheSameBlock) {
  const std::vector<std::string> all = {"first", "", "third one", "4", ""};
  auto read = [](uint64_t h, uint64_t s) {
    uint64_t count = ZRF_COUNT_UNLIMITED;
    char** strings = nullptr;
    uint32_t* lengths = nullptr;
    EXPECT_EQ(ZrfObjRawGetStringU_NT(&strings, &lengths, 0, &count, h, s, 1), 0);
    std::vector<std::string> out;
    for (uint64_t i = 0; i < count; ++i) {
      out.emplace_back(strings[i], lengths[i]);
      ZrfMemFree_NT(reinterpret_cast<void**>(&strings[i]));
    }
    ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
    ZrfMemFree_NT(reinterpret_cast<void**>(&lengths));
    return out;
  };
  for (const uint32_t flags : {0u, uint32_t{ZRF_OPEN_FLAG_BIG_ENDIAN}}) {
    SCOPED_TRACE(flags);
    std::vector<const char*> pointers;
    for (const std::string& text : all) pointers.push_back(text.c_str());
    const std::string once = "once" + std::to_string(flags) + ".zarf";
    const std::string each = "each" + std::to_string(flags) + ".zarf";
    const uint64_t a = Open(once, ZRF_OPEN_MODE_CREATE, 4713, flags);
    ASSERT_EQ(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, all.size(), pointers.data(), nullptr, a, Channel(a)), 0);
    ASSERT_EQ(ZrfFileBufFlush_NT(2, a), 0);

    const uint64_t b = Open(each, ZRF_OPEN_MODE_CREATE, 4713, flags);
    const uint64_t s = Channel(b);
    ASSERT_EQ(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, 2, pointers.data(), nullptr, b, s), 0);
    for (size_t i = 2; i < all.size(); ++i) {
      ASSERT_EQ(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, 1, &pointers[i], nullptr, b, s), 0);
    }
    EXPECT_EQ(read(b, s), all);
    ASSERT_EQ(ZrfFileBufFlush_NT(2, b), 0);
    EXPECT_EQ(DataOf(each), DataOf(once));
    EXPECT_EQ(read(b, Channel(b)), all);
  }
}

// A next segment offset is patched only when it changes: never in a 4712
// file, whose lead-ins hold their lengths; in a 4713 file by a flush to disk
// (data file first) and, before values are appended to the patched segment,
// back to unfinished (index file first), so that a crash between the two
// writes never leaves a data file that claims more than its index.
TEST_F(WriterSegmentTest, NextSegmentOffsetsArePatchedOnlyWhenTheyChange) {
  struct Case {
    uint32_t version;
    std::vector<std::pair<char, uint64_t>> patches;
  };
  // The second segment starts at 96 in the data file and at 84 in the
  // index file (the first one's raw data is not in the index file).
  const uint64_t first = NEXT_SEGMENT_OFFSET_POS;
  const uint64_t data = 96 + NEXT_SEGMENT_OFFSET_POS;
  const uint64_t index = 84 + NEXT_SEGMENT_OFFSET_POS;
  const Case cases[] = {
      {4712, {}},
      {4713,
       {{'d', first}, {'i', first},  // the new segment finishes the first
        {'d', data}, {'i', index},   // the flush to disk finishes the second
        {'i', index}, {'d', data},   // values appended to it
        {'d', data}, {'i', index}}}, // the close
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string name = "p" + std::to_string(c.version) + ".zarf";
    const uint64_t h = Open(name, ZRF_OPEN_MODE_CREATE, c.version);
    SetI32(h, Channel(h), {1, 2, 3});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    std::vector<std::pair<char, uint64_t>> log;
    zrfFile& file = *zrfRegistry().Find(h)->file;
    auto dataHandle = std::make_unique<PatchLoggingHandle>('d', log);
    auto indexHandle = std::make_unique<PatchLoggingHandle>('i', log);
    ASSERT_NO_THROW(dataHandle->Open(file.io.dataPath, zrfStreamMode::kReadWrite));
    ASSERT_NO_THROW(indexHandle->Open(file.io.indexPath, zrfStreamMode::kReadWrite));
    file.io.dataHandle = std::move(dataHandle);
    file.io.indexHandle = std::move(indexHandle);

    SetI32(h, Create(h, "/'g'/'c'"), {4, 5, 6});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    ASSERT_EQ(ZrfFileBufFlush_NT(2, h), 0);  // finishes the segment
    ASSERT_EQ(ZrfFileBufFlush_NT(2, h), 0);  // already finished
    SetI32(h, Create(h, "/'g'/'c'"), {7, 8, 9});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    Close(h);
    EXPECT_EQ(c.patches, log);

    EXPECT_EQ(ReadI32(Open(name, ZRF_OPEN_MODE_OPEN), "/'g'/'c'"),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  }
}

TEST_F(WriterSegmentTest, AlignedSegmentPadsTheMetadataToABoundary) {
  const uint64_t h = Open("x.zarf");
  SetI32(h, Channel(h), {1, 2, 3});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);  // 96 bytes, unaligned
  const uint64_t c = Create(h, "/'g'/'c'");
  ASSERT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 3, 0, h, c), 0);
  ASSERT_EQ(ZrfFileFlushMetaData_NT(1, h), 0);

  const Bytes data = DataOf("x.zarf");
  // No values have been written yet, so the file ends where they will begin, and the end itself
  // must lie on the boundary.
  ASSERT_EQ(data.size() % RAW_DATA_ALIGNMENT, 0u);
  EXPECT_EQ(TocAt(data, 96) & 0xA8u, 0xA8u);
  const uint64_t rawOffset = U64At(data, 96 + RAW_DATA_OFFSET_POS);
  EXPECT_EQ(96 + LEAD_IN_SIZE + rawOffset, data.size());
  // The index file takes the padding too: it holds the first header of 84 bytes and then the whole
  // second header up to its raw data offset.
  EXPECT_EQ(IndexOf("x.zarf").size(), 84 + LEAD_IN_SIZE + rawOffset);
}

}  // namespace

namespace {

TEST_F(WriterSegmentTest, ExtendableStorageAlignsItsSegments) {
  const uint64_t h = Open("e.zarf", ZRF_OPEN_MODE_CREATE, 4713, ZRF_OPEN_FLAG_EXTENDABLE);
  SetI32(h, Channel(h), {1, 2, 3});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  SetI32(h, Create(h, "/'g'/'c'"), {4, 5, 6});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);

  const Bytes data = DataOf("e.zarf");
  ASSERT_GE(data.size(), RAW_DATA_ALIGNMENT);
  // The offset counts from the end of the lead-in, so the lead-in is added to get the position in
  // the file. This works without a segment start because the first segment begins at 0.
  EXPECT_EQ((LEAD_IN_SIZE + U64At(data, RAW_DATA_OFFSET_POS)) % RAW_DATA_ALIGNMENT, 0u);
  EXPECT_EQ(ReadI32(h, "/'g'/'c'"), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  Close(h);
  const uint64_t again = Open("e.zarf", ZRF_OPEN_MODE_OPEN, 4713, ZRF_OPEN_FLAG_EXTENDABLE);
  EXPECT_EQ(ReadI32(again, "/'g'/'c'"), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(WriterSegmentTest, BufferedMetadataFlushIsForTheAdvancedHandleOnly) {
  const uint64_t plain = Open("x.zarf");
  SetI32(plain, Channel(plain), {1, 2, 3});
  // On a plain handle the call reports success but does nothing: the file stays empty and the
  // values are still pending.
  ASSERT_EQ(ZrfAdvFlushBufedMetaData_NT(0, plain), 0);
  EXPECT_TRUE(DataOf("x.zarf").empty());
  EXPECT_EQ(ZrfFileBufIsTransactionPending_NT(plain), 0);
  Close(plain);

  const uint64_t adv = Open("a.zarf", ZRF_OPEN_MODE_CREATE, 4713, ZRF_OPEN_FLAG_ADVANCED);
  SetI32(adv, Channel(adv), {1, 2, 3});
  ASSERT_EQ(ZrfAdvFlushBufedMetaData_NT(1, adv), 0);
  const Bytes data = DataOf("a.zarf");
  // The file reaches past the boundary because the buffered values are written after the padded
  // metadata.
  ASSERT_GT(data.size(), RAW_DATA_ALIGNMENT);
  EXPECT_EQ((LEAD_IN_SIZE + U64At(data, RAW_DATA_OFFSET_POS)) % RAW_DATA_ALIGNMENT, 0u);
  // The advanced handle stays in write mode for its direct writes.
  EXPECT_EQ(ZrfFileBufIsTransactionPending_NT(adv), 0);
}

TEST_F(WriterSegmentTest, OtherHandlesLearnThatTheFileGrew) {
  const uint64_t writer = Open("x.zarf");
  const uint64_t reader = Open("x.zarf", ZRF_OPEN_MODE_OPEN);
  SetI32(writer, Channel(writer), {1});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, writer), 0);
  EXPECT_EQ(ZrfFileBufIsOutdated_NT(reader), 0);
  // The handle that wrote the data is up to date with its own flush, so only the other one is told
  // to read again.
  EXPECT_EQ(ZrfFileBufIsOutdated_NT(writer), -1);
  // The other handle reads what the first one wrote.
  EXPECT_EQ(ReadI32(reader, "/'g'/'c'"), (std::vector<int32_t>{1}));
}

TEST_F(WriterSegmentTest, CreatedAndClosedUnwrittenLeavesNoFiles) {
  const uint64_t h = Open("empty.zarf");
  Create(h, "/'g'");
  // The handle is closed here and not left to TearDown, because the files must be gone before the
  // checks below. The buffered group does not count as written.
  Close(h);
  EXPECT_EQ(OsSize(PathOf("empty.zarf")), -1);
  EXPECT_EQ(OsSize(PathOf("empty.zarf_index")), -1);
}

}  // namespace
