// Counts, sizes and types of a channel, directly and through the exported
// functions.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/zrfRawCount.h"
#include "support/reader_test_support.h"

namespace {

// Used as a limit that cuts nothing off, and as the value n holds before the counting calls.
constexpr uint64_t kNoLimit = UINT64_MAX;

// Ten int32 values in the file in two indexes, three pending.
class CountTest : public ReaderTest {
 protected:
  // The first index has 2 chunks of 4 values at bytes 0 and 16, the second 1 chunk of 2 values at
  // byte 40. That makes values 0 to 9; the pending 7, 8, 9 follow as values 10 to 12.
  void SetUp() override {
    ReaderTest::SetUp();
    OpenData(std::vector<uint8_t>(64, 0));
    zrfObj& fileObj = FileObj("/'g'/'c'");
    fileObj.Indexes().push_back(ReaderIdx(zrfTypeI32, {0, 16, 2, 4}));
    fileObj.Indexes().push_back(ReaderIdx(zrfTypeI32, {40, 8, 1, 2}));
    SetPending<int32_t>(ViewObj("/'g'/'c'", &id_), zrfTypeI32, {7, 8, 9});
  }

  // The object as the handle sees it, which carries the pending index. FileObj() gives its
  // counterpart with the two indexes of the file.
  zrfObj& Obj() { return ViewObj("/'g'/'c'"); }

  uint64_t id_ = 0;
};

// With fromFile, first counts from the file's first value: from 4 there are 13 - 4 = 9 left, so a
// limit of 5 gives 5 and a limit of 10 gives 9. Without it, first counts within the pending
// values: 3 - 2 = 1. A first beyond the end gives 0 and must not wrap around.
TEST_F(CountTest, CountFromFirst) {
  struct Case {
    bool fromFile;
    bool extendable;
    uint64_t first;
    uint64_t limit;
    uint64_t expected;
  };
  const Case cases[] = {
      {false, false, 0, kNoLimit, 3},   {false, false, 2, kNoLimit, 1},
      {false, false, 3, kNoLimit, 0},   {false, false, 9, kNoLimit, 0},
      {true, false, 0, kNoLimit, 13},   {true, false, 10, kNoLimit, 3},
      {true, false, 4, 5, 5},           {true, false, 4, 9, 9},
      {true, false, 4, 10, 9},          {true, false, 13, kNoLimit, 0},
      {true, false, 20, kNoLimit, 0},   {true, false, 0, 0, 0},
      // A growing file counts only what is already in it.
      {true, true, 0, kNoLimit, 10},    {true, true, 8, kNoLimit, 2},
      {true, true, 11, kNoLimit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fromFile " + std::to_string(c.fromFile) + " extendable " + std::to_string(c.extendable) +
                 " first " + std::to_string(c.first) + " limit " + std::to_string(c.limit));
    // The handle type alone switches the rule: for an extendable file, first 8 gives 10 - 8 = 2,
    // and first 11 gives 0 although 13 values exist with the pending ones.
    file_.io.dataHandle->SetType(c.extendable ? zrfHandleTypeExtendable : zrfHandleTypeStdBufed);
    EXPECT_EQ(c.expected, zrfRawCountFrom(file_, Obj(), c.first, c.fromFile, c.limit));
  }
}

TEST_F(CountTest, TotalsAndIndexCounts) {
  EXPECT_EQ(3u, zrfPendingCount(Obj()));
  EXPECT_EQ(13u, zrfTotalCount(Obj()));
  EXPECT_EQ(10u, zrfTotalCount(FileObj("/'g'/'c'")));
  // Only values already in the file have bytes.
  EXPECT_EQ(40u, zrfTotalBytes(Obj()));
  // Ten int32 values of 4 bytes; the three pending ones add nothing to either object.
  EXPECT_EQ(40u, zrfTotalBytes(FileObj("/'g'/'c'")));
  // Two indexes in the file and one pending; with false only the pending one counts.
  EXPECT_EQ(3u, zrfIdxCount(Obj(), true));
  EXPECT_EQ(1u, zrfIdxCount(Obj(), false));

  // String blocks count their whole size.
  auto strings = ReaderIdx(zrfTypeString, {0, 15, 2, 3});
  // The size of a string block does not follow from its number of strings, so it is set by hand: 2
  // blocks of 15 bytes give 30 bytes, and 2 times 3 strings give 6.
  strings->bytesPerChunk = 15;
  zrfObj& s = FileObj("/'g'/'s'");
  s.Indexes().push_back(std::move(strings));
  EXPECT_EQ(30u, zrfTotalBytes(ViewObj("/'g'/'s'")));
  EXPECT_EQ(6u, zrfTotalCount(ViewObj("/'g'/'s'")));
}

TEST_F(CountTest, ExportedQueries) {
  const uint64_t h = Register();
  uint64_t n = kNoLimit;
  ZrfObjRawGetCnt(&n, 4, 1, h, id_);
  EXPECT_EQ(9u, n);
  for (const uint32_t withPending : {0u, 1u}) {
    n = kNoLimit;
    ZrfObjRawGetCntIM(&n, 4, 1, h, id_, withPending);
    EXPECT_EQ(9u, n);
    n = kNoLimit;
    // Starting at 1 among the pending values leaves 3 - 1 = 2, whichever way withPending is set.
    ZrfObjRawGetCntIM(&n, 1, 0, h, id_, withPending);
    EXPECT_EQ(2u, n);
  }
  ZrfObjRawGetCntAll(&n, h, id_);
  EXPECT_EQ(13u, n);
  uint64_t size = 0;
  uint64_t sizeAll = 0;
  // The second argument has no influence on the result, which must equal that of
  // ZrfObjRawGetSizeAll.
  ZrfObjRawGetSize(&size, 0xDEAD, h, id_);
  ZrfObjRawGetSizeAll(&sizeAll, h, id_);
  EXPECT_EQ(40u, size);
  EXPECT_EQ(size, sizeAll);
  ZrfObjGetIdxCnt(&n, h, id_);
  EXPECT_EQ(3u, n);
  ZrfObjGetIdxCntIM(&n, h, id_);
  EXPECT_EQ(1u, n);

  // Values through the exported reader: the file's then the pending ones.
  int32_t values[4] = {};
  n = 4;
  // Value 9 is the last in the file and 10 to 12 are pending, so one call crosses the border and
  // the 7 lands in values[1].
  ZrfObjRawGetIM(values, 9, &n, h, id_, 1, 1);
  EXPECT_EQ(4u, n);
  EXPECT_EQ(7, values[1]);
  n = 4;
  // Four values are asked for, but from pending value 1 on only 8 and 9 are left, so n comes back
  // as 2.
  ZrfObjRawGet64(values, 1, &n, h, id_, 0);
  EXPECT_EQ(2u, n);
  EXPECT_EQ(9, values[1]);
}

TEST_F(CountTest, DeliveredType) {
  const uint64_t h = Register();
  uint32_t type = 0;
  ZrfObjRawGetType(&type, h, id_);
  EXPECT_EQ(zrfTypeI32, type);

  // Without a pending index the twin's first index tells.
  Obj().Indexes().clear();
  // Another type than the pending index had, so the answer cannot be a leftover of the first
  // query.
  FileObj("/'g'/'c'").Indexes().front()->dataType = zrfTypeF64;
  ZrfObjRawGetType(&type, h, id_);
  EXPECT_EQ(zrfTypeF64, type);

  FileObj("/'g'/'c'").Indexes().clear();
  ZrfObjRawGetType(&type, h, id_);
  EXPECT_EQ(0u, type);
}

TEST_F(CountTest, PendingWriteBlocksReadsThroughTheFileWhenAsked) {
  const uint64_t h = Register();
  struct Call {
    const char* what;
    std::function<void()> call;
    bool checked;
    // The code expected when the write check does not stop the call.
    int32_t unblocked = 0;
  };
  uint64_t n = 0;
  int32_t values[16] = {};
  char** strings = nullptr;
  const Call calls[] = {
      {"CntAll", [&] { ZrfObjRawGetCntAll(&n, h, id_); }, true},
      {"Size", [&] { ZrfObjRawGetSize(&n, 0, h, id_); }, true},
      {"SizeAll", [&] { ZrfObjRawGetSizeAll(&n, h, id_); }, true},
      {"Cnt from file", [&] { n = kNoLimit; ZrfObjRawGetCnt(&n, 0, 1, h, id_); }, true},
      {"CntIM from file", [&] { n = kNoLimit; ZrfObjRawGetCntIM(&n, 0, 1, h, id_, 0); }, true},
      {"Get from file", [&] { n = 16; ZrfObjRawGet(values, 0, &n, h, id_, 1); }, true},
      // Not a string channel: refused for that once it gets past the check.
      {"GetStringU from file", [&] { n = 1; ZrfObjRawGetStringU(&strings, nullptr, 0, &n, h, id_, 1); }, true,
       ZRF_ERR_NOT_STRING},
      {"Cnt pending", [&] { n = kNoLimit; ZrfObjRawGetCnt(&n, 0, 0, h, id_); }, false},
      {"Get pending", [&] { n = 3; ZrfObjRawGet(values, 0, &n, h, id_, 0); }, false},
      {"IdxCnt", [&] { ZrfObjGetIdxCnt(&n, h, id_); }, false},
  };
  // A call is refused only if three things meet: write mode, flag 1 and a query that goes through
  // the file. Pending values and the index count stay available.
  handleState_.view.writeMode = true;
  for (const uint32_t flags : {0u, 1u}) {
    ZrfSetAPIFlags(flags);
    for (const Call& c : calls) {
      SCOPED_TRACE(std::string(c.what) + " flags " + std::to_string(flags));
      EXPECT_EQ(flags == 1 && c.checked ? ZRF_ERR_WRITE_PENDING : c.unblocked, CodeOf(c.call));
    }
  }
  // Out of write mode the flag does not matter.
  handleState_.view.writeMode = false;
  // The loop ended with flag 1 set, so this checked call succeeds only because write mode is off.
  EXPECT_EQ(0, CodeOf(calls[0].call));
}

TEST_F(CountTest, UnknownObjectsAndNullArguments) {
  const uint64_t h = Register();
  uint64_t n = 0;
  uint32_t type = 0;
  EXPECT_EQ(ZRF_ERR_INVALID_OBJECT, ZrfObjRawGetCnt_NT(&n, 0, 1, h, id_ + 1));
  EXPECT_EQ(ZRF_ERR_INVALID_OBJECT, ZrfObjRawGetType_NT(&type, h, id_ + 7));
  EXPECT_EQ(ZRF_ERR_INVALID_OBJECT, ZrfObjGetIdxCntIM_NT(&n, h, zrfObj::npos));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfObjRawGetCntAll_NT(nullptr, h, id_));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfObjRawGet_NT(nullptr, 0, &n, h, id_, 1));
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, ZrfObjRawGetSizeAll_NT(&n, h + 1000, id_));
}

}  // namespace
