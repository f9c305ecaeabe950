// When a handle may not write, and what it may write.
#include "support/format_test_support.h"
#include "support/writer_test_support.h"

#include "io/zrfFileVorex.h"

namespace {

// Provokes refusals by the writing calls and compares the returned codes, then shows the
// neighbouring calls that must succeed. Changes() holds one call for each way of starting a write,
// and three tests run that same table against a handle blocked for a different reason: read-only,
// unfinished last segment, or another handle opened as advanced. WriteExample supplies the file
// where one must exist before the handle opens. The remaining tests build their own state, where
// order matters: a layout is declared before the raw data it describes, and metadata is flushed
// before a direct write.
class WriterCheckTest : public WriterTest {
 protected:
  // Every way a handle starts writing, each with the handle's first object.
  struct Change {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing and get their state through the
    // arguments. Calls that need no object ignore id.
    int32_t (*call)(uint64_t h, uint64_t id);
  };
  static std::vector<Change> Changes() {
    return {
        {"create", [](uint64_t h, uint64_t) {
           uint64_t id = 0;
           return ZrfObjCreateU_NT("/'new'", h, &id);
         }},
        {"property", [](uint64_t h, uint64_t id) {
           const int32_t v = 1;
           return ZrfPropSetU_NT("p", ZRF_TYPE_I32, &v, h, id);
         }},
        {"values", [](uint64_t h, uint64_t id) {
           const int32_t v = 1;
           return ZrfObjRawSet_NT(ZRF_TYPE_I32, 1, &v, h, id);
         }},
        {"block", [](uint64_t h, uint64_t) {
           const int32_t v = 1;
           // The size of a block is in bytes, here one I32, while ZrfObjRawSet_NT above takes a
           // number of values.
           return ZrfSgmtRawSet_NT(ZRF_TYPE_I32, 4, &v, h, 1);
         }},
    };
  }

  // A closed file holding the example segment, optionally cut short.
  void WriteExample(const std::string& name, bool unfinished) {
    Bytes bytes = ExampleSegment();
    // No byte is removed: eight 0xFF bytes replace the offset of the next segment, and that alone
    // marks the segment as unfinished.
    if (unfinished) std::memset(bytes.data() + NEXT_SEGMENT_OFFSET_POS, 0xFF, 8);
    WriteFile(PathOf(name), std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(WriterCheckTest, ReadOnlyHandleRefusesEveryChange) {
  WriteExample("x.zarf", false);
  const uint64_t h = Open("x.zarf", ZRF_OPEN_MODE_READ_ONLY);
  uint32_t status = 0;
  ASSERT_EQ(ZrfFileBufRead_NT(0, &status, h), 0);  // takes the file's objects in
  for (const Change& c : Changes()) EXPECT_EQ(c.call(h, 0), ZRF_ERR_READ_ONLY) << c.what;

  EXPECT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  // By default a flush on a read-only handle succeeds; this flag turns it into an error. The call
  // takes no handle, so the flags go back to 0 below to keep the setting from reaching later
  // tests.
  ASSERT_EQ(ZrfSetAPIFlags_NT(ZRF_API_FLAG_NO_READ_ONLY_FLUSH), 0);
  EXPECT_EQ(ZrfFileBufFlush_NT(1, h), ZRF_ERR_READ_ONLY);
  ASSERT_EQ(ZrfSetAPIFlags_NT(0), 0);
}

TEST_F(WriterCheckTest, IncompleteLastSegmentRefusesEveryChange) {
  WriteExample("x.zarf", true);
  const uint64_t h = Open("x.zarf", ZRF_OPEN_MODE_OPEN);
  uint32_t status = 0;
  // Reading still works with an unfinished last segment; only changes are refused.
  ASSERT_EQ(ZrfFileBufRead_NT(0, &status, h), 0);
  for (const Change& c : Changes()) EXPECT_EQ(c.call(h, 0), ZRF_ERR_INCOMPLETE_SEGMENT) << c.what;
}

TEST_F(WriterCheckTest, OnlyTheAdvancedHandleWritesWhenThereIsOne) {
  const uint64_t adv = Open("x.zarf", ZRF_OPEN_MODE_CREATE, 4713, ZRF_OPEN_FLAG_ADVANCED);
  const uint64_t plain = Open("x.zarf", ZRF_OPEN_MODE_OPEN);
  const uint64_t g = Create(adv, "/'g'");
  uint32_t status = 0;
  ASSERT_EQ(ZrfFileBufRead_NT(0, &status, plain), 0);
  for (const Change& c : Changes()) {
    EXPECT_EQ(c.call(plain, 0), ZRF_ERR_ADVANCED_HANDLE) << c.what;
  }
  // The same kind of change succeeds through the advanced handle, so the refusal depends on the
  // handle and not on the file.
  const int32_t v = 1;
  EXPECT_EQ(ZrfPropSetU_NT("p", ZRF_TYPE_I32, &v, adv, g), 0);
}

TEST_F(WriterCheckTest, DirectRawWriteNeedsNoPendingTransaction) {
  const uint64_t h = Open("x.zarf");
  const uint64_t other = Open("x.zarf", ZRF_OPEN_MODE_OPEN);
  const int32_t chunk[3] = {1, 2, 3};
  const void* buffers[] = {chunk};
  // Lengths are in bytes: three I32 values make 12, and written reports the same unit.
  const uint64_t lengths[] = {sizeof chunk};
  uint64_t written = 0;

  // Creating the channel is enough to leave a transaction pending, without any values. The other
  // handle has changed nothing itself but is refused too, so the check covers the whole file.
  const uint64_t c = Channel(h);
  EXPECT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), lengths, 0, h, &written),
            ZRF_ERR_WRITE_PENDING);
  EXPECT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), lengths, 0, other, &written),
            ZRF_ERR_WRITE_PENDING);

  // Declared layout, metadata flushed, then two chunks written directly.
  ASSERT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 3, 0, h, c), 0);
  ASSERT_EQ(ZrfFileFlushMetaData_NT(0, h), 0);
  // The buffer count of the multi-buffer write, set as its set-up call does.
  auto* multi = dynamic_cast<zrfFileVorex*>(zrfRegistry().Find(h)->file->io.dataHandle.get());
  // The cast gives null when the file's data handle is of another class, so the test must stop
  // before the pointer is used.
  ASSERT_NE(multi, nullptr);
  multi->SetBufferCount(1);
  ASSERT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), lengths, 0, h, &written), 0);
  EXPECT_EQ(written, sizeof chunk);
  // The second chunk needs no new metadata. Both together are 24 bytes, read back below as six
  // values.
  ASSERT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), lengths, 0, h, &written), 0);
  // A chunk of another length does not fit the layout and is not written.
  const size_t size = DataOf("x.zarf").size();
  // One I32 of 4 bytes, where the declared layout asks for three values, 12 bytes.
  const uint64_t shorter[] = {4};
  EXPECT_EQ(ZrfFileFlushRawData_NT(const_cast<void* const*>(buffers), shorter, 0, h, &written),
            ZRF_ERR_WRITE_FAILED);
  EXPECT_EQ(DataOf("x.zarf").size(), size);
  EXPECT_EQ(ReadI32(h, "/'g'/'c'"), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));

  // Both handles close first, so that the values are read from the file on disk and not from state
  // the open file still holds.
  Close(other);
  Close(h);
  const uint64_t again = Open("x.zarf", ZRF_OPEN_MODE_OPEN);
  EXPECT_EQ(ReadI32(again, "/'g'/'c'"), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
}

TEST_F(WriterCheckTest, RawDataArgumentsAreChecked) {
  struct Case {
    const char* what;
    uint32_t version;
    int32_t (*call)(uint64_t h, uint64_t channel);
    int32_t code;
  };
  const Case cases[] = {
      {"null values", 4713, [](uint64_t h, uint64_t c) { return ZrfObjRawSet_NT(3, 1, nullptr, h, c); },
       ZRF_ERR_INVALID_ARGUMENT},
      {"unknown type", 4713,
       [](uint64_t h, uint64_t c) {
         const int32_t v = 0;
         return ZrfObjRawSet_NT(12345, 1, &v, h, c);
       },
       ZRF_ERR_UNKNOWN_TYPE},
      {"strings as values", 4713,
       [](uint64_t h, uint64_t c) {
         const int32_t v = 0;
         // Strings have their own call, ZrfObjRawSetStringU_NT; this one refuses their type even
         // with a valid pointer.
         return ZrfObjRawSet_NT(ZRF_TYPE_STRING, 1, &v, h, c);
       },
       ZRF_ERR_NOT_STRING},
      {"null strings", 4713,
       [](uint64_t h, uint64_t c) { return ZrfObjRawSetStringU_NT(32, 1, nullptr, nullptr, h, c); },
       ZRF_ERR_INVALID_ARGUMENT},
      {"block of strings", 4713,
       [](uint64_t h, uint64_t) {
         const int32_t v = 0;
         return ZrfSgmtRawSet_NT(ZRF_TYPE_STRING, 4, &v, h, 0);
       },
       ZRF_ERR_SGMT_STATE},
      {"block in 4712", 4712,
       [](uint64_t h, uint64_t) {
         const int32_t v = 0;
         return ZrfSgmtRawSet_NT(ZRF_TYPE_I32, 4, &v, h, 0);
       },
       ZRF_ERR_NEEDS_4713},
      {"layout in 4712", 4712,
       [](uint64_t h, uint64_t c) { return ZrfObjSetIdx_NT(3, 0, 1, 1, 0, h, c); }, ZRF_ERR_NEEDS_4713},
      {"two dimensions", 4713,
       [](uint64_t h, uint64_t c) { return ZrfObjSetIdx_NT(3, 0, 2, 1, 0, h, c); },
       ZRF_ERR_MULTIDIMENSIONAL},
      {"bad object", 4713,
       [](uint64_t h, uint64_t) {
         const int32_t v = 0;
         return ZrfObjRawSet_NT(3, 1, &v, h, 99);
       },
       ZRF_ERR_INVALID_OBJECT},
  };
  for (const Case& c : cases) {
    // A file for each case, so that nothing pending from one case can change the code the next one
    // returns.
    const std::string name = std::string(c.what) + ".zarf";
    const uint64_t h = Open(name, ZRF_OPEN_MODE_CREATE, c.version);
    // Channel(h) runs before the call, so each case starts with a channel already created, even
    // where the lambda ignores it.
    EXPECT_EQ(c.call(h, Channel(h)), c.code) << c.what;
  }
}

TEST_F(WriterCheckTest, ValuesOfAnotherTypeThanTheFileHasAreRefused) {
  const uint64_t h = Open("x.zarf");
  SetI32(h, Channel(h), {1});
  // The flush puts the channel into the file as I32. The path is then created again to get an id,
  // and F64 values are refused against the type already stored.
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  const double d = 1;
  EXPECT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_F64, 1, &d, h, Create(h, "/'g'/'c'")), ZRF_ERR_TYPE_MISMATCH);
  // Mixed interleaved layouts on one handle.
  const uint64_t c = Create(h, "/'g'/'c'");
  ASSERT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 1, 1, h, c), 0);
  // Only the fifth argument differs from the accepted call above.
  EXPECT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 1, 0, h, c), ZRF_ERR_NEEDS_4713);
}

TEST_F(WriterCheckTest, InterleavedBlockIsWrittenAsGiven) {
  const uint64_t h = Open("x.zarf");
  const uint64_t a = Channel(h, "g", "a");
  const uint64_t b = Create(h, "/'g'/'b'");
  ASSERT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 2, 1, h, a), 0);
  ASSERT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 2, 1, h, b), 0);
  // Two rows of one value per channel: a takes 1 and 2, b takes 10 and 20. Four I32 values give
  // the 16 bytes passed below.
  std::vector<int32_t> rows = {1, 10, 2, 20};
  ASSERT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_I32, 16, rows.data(), h, 1), 0);
  rows.assign(4, 0);  // copied: the caller's block may change
  ASSERT_EQ(ZrfFileBufFlush_NT(2, h), 0);
  const Bytes data = DataOf("x.zarf");
  EXPECT_NE(TocAt(data, 0) & TOC_INTERLEAVED, 0u);
  EXPECT_EQ(ReadI32(h, "/'g'/'a'"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(ReadI32(h, "/'g'/'b'"), (std::vector<int32_t>{10, 20}));
}

TEST_F(WriterCheckTest, BufferClearDropsWhatTheFileAlreadyHas) {
  const uint64_t h = Open("x.zarf");
  SetI32(h, Channel(h), {1});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  const uint64_t c = Create(h, "/'g'/'c'");
  SetI32(h, c, {2});
  ASSERT_EQ(ZrfFileBufClear_NT(h), 0);
  // With the value 2 dropped, nothing is pending, which this call reports as -1.
  EXPECT_EQ(ZrfFileBufIsTransactionPending_NT(h), -1);
  uint64_t count = 0;
  EXPECT_EQ(ZrfObjRawGetCnt_NT(&count, 0, 0, h, c), ZRF_ERR_INVALID_OBJECT);  // its id lapsed
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  // The clear touches only what the handle had buffered: the 1 flushed earlier stays in the file,
  // and the later flush does not bring the 2 back.
  EXPECT_EQ(ReadI32(h, "/'g'/'c'"), (std::vector<int32_t>{1}));
}

}  // namespace
