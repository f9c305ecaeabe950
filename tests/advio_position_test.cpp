// Positioning direct reads and writes by a channel's values.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/advio_test_support.h"
#include "format/zrfIdx.h"

namespace {

class AdvPositionTest : public AdvioTest {
 protected:
  // Channel /'g'/'a' holds 0 .. 15 over three flushes (the last one appended
  // to the second segment), next to /'g'/'b' with 100, 101 in the first.
  uint64_t Contiguous() {
    const uint64_t h = Open("c.zarf");
    Create(h, "/'g'");
    SetI32(h, Create(h, "/'g'/'a'"), Counting(0, 4));
    // The values of b lie between 3 and 4 of a, so finding a value of a by its number has to cross
    // a gap as well as a segment border.
    SetI32(h, Create(h, "/'g'/'b'"), {100, 101});
    // These helpers return a value, and the ASSERT macros work only in void functions, so a
    // failure is noted with EXPECT and the helper goes on.
    EXPECT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    SetI32(h, Create(h, "/'g'/'a'"), Counting(4, 6));
    EXPECT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    SetI32(h, Create(h, "/'g'/'a'"), Counting(10, 6));
    EXPECT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    return h;
  }

  // /'g'/'a' and /'g'/'b' interleaved, 3 values each per chunk, two chunks:
  // a holds 0 .. 5, b 100 .. 105.
  uint64_t Interleaved() {
    const uint64_t h = Open("i.zarf");
    Create(h, "/'g'");
    for (const char* path : {"/'g'/'a'", "/'g'/'b'"}) {
      EXPECT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 3, 1, h, Create(h, path)), 0);
    }
    // Row by row the data is 0, 100, 1, 101 and so on. Twelve values at three for each of two
    // channels per chunk make exactly two chunks.
    std::vector<int32_t> rows;
    for (int32_t k = 0; k < 6; ++k) {
      rows.push_back(k);
      rows.push_back(100 + k);
    }
    // The size is in bytes, 12 * 4 = 48, not a number of values.
    EXPECT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_I32, rows.size() * 4, rows.data(), h, 1), 0);
    EXPECT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    return h;
  }

  static int32_t SetPos(uint64_t h, int64_t offset, uint32_t origin, uint64_t channel,
                        uint32_t forWriting = 0) {
    return ZrfAdvSetNextFilePos_NT(offset, origin, forWriting, h, channel);
  }

  static int32_t ValueHere(uint64_t h) {
    // Starts at -1, which neither helper stores, so a read that delivers nothing cannot pass for a
    // value.
    int32_t value = -1;
    EXPECT_EQ(ReadBytes(h, &value, sizeof value), 0);
    return value;
  }

  // The first index of a channel in the file model.
  static zrfIdx& FirstIdx(uint64_t h, const std::string& path) {
    zrfFile& f = *zrfRegistry().Find(h)->file;
    return *f.model.ById(f.model.FindId(path)).Indexes().front();
  }
};

TEST_F(AdvPositionTest, EveryValuePositionHoldsThatValue) {
  struct {
    const char* name;
    bool interleaved;
    std::vector<int32_t> a;
  } const files[] = {
      {"contiguous", false, Counting(0, 16)},
      {"interleaved", true, Counting(0, 6)},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const uint64_t h = file.interleaved ? Interleaved() : Contiguous();
    const uint64_t a = Create(h, "/'g'/'a'");
    const int64_t n = static_cast<int64_t>(file.a.size());
    for (int64_t k = 0; k < n; ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(SetPos(h, k, ZRF_SEEK_SAMPLE, a), 0);
      EXPECT_EQ(ValueHere(h), file.a[k]);
      // The same value addressed from the end: with 16 values, the first is at offset -16 and the
      // last at -1.
      ASSERT_EQ(SetPos(h, k - n, ZRF_SEEK_FROM_END, a), 0);
      EXPECT_EQ(ValueHere(h), file.a[k]);
    }
  }
}

TEST_F(AdvPositionTest, OriginsAndTheirLimits) {
  const uint64_t h = Contiguous();
  const uint64_t a = Create(h, "/'g'/'a'");
  // The value count itself is a legal position, the end, where nothing is left to read. One more
  // is a bad position, while a number that comes out negative is an invalid argument: -17 from the
  // end is 16 - 17 = -1.
  struct {
    const char* what;
    int64_t offset;
    uint32_t origin;
    int32_t expected;
    bool atEnd;
  } const cases[] = {
      {"the value count", 16, ZRF_SEEK_SAMPLE, 0, true},
      {"one past the values", 17, ZRF_SEEK_SAMPLE, ZRF_ERR_BAD_POSITION, false},
      {"a negative value number", -1, ZRF_SEEK_SAMPLE, ZRF_ERR_INVALID_ARGUMENT, false},
      {"forward from the end", 1, ZRF_SEEK_FROM_END, ZRF_ERR_INVALID_ARGUMENT, false},
      {"the end of the values", 0, ZRF_SEEK_FROM_END, 0, true},
      {"back before the first value", -17, ZRF_SEEK_FROM_END, ZRF_ERR_INVALID_ARGUMENT, false},
      {"an unknown origin", 0, 7, ZRF_ERR_BAD_POSITION, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from the first value, so the size noted next is not zero and a refused seek
    // can be seen to leave the position where it was.
    ASSERT_EQ(SetPos(h, 0, ZRF_SEEK_SAMPLE, a), 0);
    const uint64_t before = ReadBufSize(h);
    EXPECT_EQ(SetPos(h, c.offset, c.origin, a), c.expected);
    EXPECT_EQ(ReadBufSize(h), c.atEnd ? 0 : before);
  }
  // No object, an id that is not in the file and a handle that is not open are told apart by their
  // codes.
  EXPECT_EQ(SetPos(h, 0, ZRF_SEEK_SAMPLE, ZRF_OBJ_NONE), ZRF_ERR_OBJECT_NOT_FOUND);
  EXPECT_EQ(SetPos(h, 0, ZRF_SEEK_SAMPLE, 999), ZRF_ERR_INVALID_OBJECT);
  EXPECT_EQ(SetPos(0x7A7A0000FFull, 0, ZRF_SEEK_SAMPLE, a), ZRF_ERR_BAD_HANDLE);
}

TEST_F(AdvPositionTest, OtherOriginsSeekTheDataFileByBytes) {
  const uint64_t h = Contiguous();
  const uint64_t a = Create(h, "/'g'/'a'");
  ASSERT_EQ(SetPos(h, 1, ZRF_SEEK_SAMPLE, a), 0);
  // The offset is in bytes here: 8 bytes past the start of value 1 are two 4-byte values on, at
  // value 3. That is still inside the first chunk of a, so no gap is crossed.
  ASSERT_EQ(SetPos(h, 8, ZRF_SEEK_CURRENT, a), 0);
  EXPECT_EQ(ValueHere(h), 3);
  ASSERT_EQ(SetPos(h, 0, ZRF_SEEK_SAMPLE, a), 0);
  // One byte more than is left to read lies past the end of the data and is refused.
  EXPECT_EQ(SetPos(h, static_cast<int64_t>(ReadBufSize(h)) + 1, ZRF_SEEK_CURRENT, a),
            ZRF_ERR_BAD_POSITION);
}

TEST_F(AdvPositionTest, ReadBufSizeCountsFromTheChannelsFirstValue) {
  const uint64_t h = Contiguous();
  const uint64_t b = Create(h, "/'g'/'b'");
  ASSERT_EQ(SetPos(h, 0, ZRF_SEEK_SAMPLE, b), 0);
  // The size runs to the end of the file's data and not to the end of the channel: b has only 8
  // bytes, but the later values of a are counted too.
  EXPECT_EQ(ReadBufSize(h), DataLength(h) - FirstIdx(h, "/'g'/'b'").chunkPosition);
  EXPECT_EQ(ValueHere(h), 100);
}

TEST_F(AdvPositionTest, AWritePositionRewritesValuesInPlace) {
  const uint64_t h = Contiguous();
  const uint64_t a = Create(h, "/'g'/'a'");
  const uint64_t length = DataLength(h);
  // Value 5 is the second one in the second flush, so the write position too is found across
  // segments.
  ASSERT_EQ(SetPos(h, 5, ZRF_SEEK_SAMPLE, a, 1), 0);
  ASSERT_EQ(WriteI32(h, {-5}), 0);
  // No new seek in between: the first write moves the position by 4 bytes, so this one lands on
  // value 6.
  ASSERT_EQ(WriteI32(h, {-6}), 0);
  // An unchanged length shows that the values were overwritten and not appended.
  EXPECT_EQ(DataLength(h), length);
  std::vector<int32_t> expected = Counting(0, 16);
  expected[5] = -5;
  expected[6] = -6;
  EXPECT_EQ(ReadI32(h, "/'g'/'a'"), expected);
}

TEST_F(AdvPositionTest, ChannelsOfTwoDimensionsAreRefused) {
  const uint64_t h = Contiguous();
  const uint64_t a = Create(h, "/'g'/'a'");
  zrfFile& f = *zrfRegistry().Find(h)->file;
  // Changes the dimension in the loaded model only, which is enough for the check under test.
  f.model.ById(f.model.FindId("/'g'/'a'")).LastIdx()->dimension = 2;
  EXPECT_EQ(SetPos(h, 0, ZRF_SEEK_SAMPLE, a), ZRF_ERR_MULTIDIMENSIONAL);
  // The dimension is checked for byte origins as well, although these do not locate a value by its
  // number.
  EXPECT_EQ(SetPos(h, 0, ZRF_SEEK_CURRENT, a), ZRF_ERR_MULTIDIMENSIONAL);
}

}  // namespace
