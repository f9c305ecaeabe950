/*
 * Drives the library from end to end: the tests open a file, create groups and channels, set
 * properties and raw values, flush, close, then reopen the file and compare what it holds. Values
 * stay with the handle until a flush writes them, so every expected result depends on which
 * flushes ran before the close. Except for the last test, the cases loop over the table of formats
 * and build a distinct file name for each run. Helpers such as Open, Create, SetRaw and Values
 * come from the shared fixture.
 */
#include <cstring>
#include <string>
#include <vector>

#include "support/e2e_test_support.h"

// Files written and read back through the public interface only.

namespace {

// The name only labels failures; version and flags go to Open when the file is created.
struct Format {
  const char* name;
  uint32_t version;
  uint32_t flags;
};

const Format kFormats[] = {
    {"4712", 4712, 0},
    {"4713", 4713, 0},
    {"4713 big-endian", 4713, ZRF_OPEN_FLAG_BIG_ENDIAN},
};

class E2eApiTest : public E2eTest {};

TEST_F(E2eApiTest, ValuesAndPropertiesOfEveryTypeSurviveAReopen) {
  for (const Format& fmt : kFormats) {
    SCOPED_TRACE(fmt.name);
    // Version 4713 occurs twice in the table, so the suffix keeps the runs apart: f4712.zarf,
    // f4713.zarf and f4713be.zarf.
    const std::string name = std::string("f") + std::to_string(fmt.version) +
                             (fmt.flags != 0 ? "be" : "") + ".zarf";
    uint64_t h = 0;
    ASSERT_EQ(Open(name, 2, &h, fmt.flags, fmt.version), 0);
    const uint64_t g = Create(h, "/'g'");
    const uint64_t i32 = Create(h, "/'g'/'i32'");
    const uint64_t f64 = Create(h, "/'g'/'f64'");
    const uint64_t str = Create(h, "/'g'/'s'");

    // Each integer needs its full width and sign. -1600 does not fit in 8 bits, and 60000 read as
    // a signed 16-bit value would be negative. The floating-point values are exact in binary, so
    // they can be compared with plain equality.
    const int8_t i8v = -8;
    const int16_t i16v = -1600;
    const int32_t i32v = -320000;
    const int64_t i64v = -6400000000LL;
    const uint8_t u8v = 200;
    const uint16_t u16v = 60000;
    const uint32_t u32v = 4000000000u;
    const uint64_t u64v = 18000000000000000000ull;
    const float f32v = 1.5f;
    const double f64v = -2.25;
    const uint8_t boolv = 1;
    const zrfTimestamp tsv = {0x8000000000000000ull, 3600};
    const zrfComplex64 c64v = {1.0f, -2.0f};
    const zrfComplex128 c128v = {3.5, -4.5};
    // The type number must match the type of the variable behind the pointer. Text is passed as
    // the string itself, not as the address of a pointer.
    ASSERT_EQ(ZrfPropSetU_NT("i8", 1, &i8v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("i16", 2, &i16v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("i32", 3, &i32v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("i64", 4, &i64v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("u8", 5, &u8v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("u16", 6, &u16v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("u32", 7, &u32v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("u64", 8, &u64v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("f32", 9, &f32v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("f64", 10, &f64v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("text", 32, "h\xC3\xA9llo", h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("flag", 33, &boolv, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("time", 68, &tsv, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("c64", ZRF_TYPE_COMPLEX64, &c64v, h, g), 0);
    ASSERT_EQ(ZrfPropSetU_NT("c128", ZRF_TYPE_COMPLEX128, &c128v, h, g), 0);

    // The type number has to agree with the template argument: 3 goes with int32_t and 10 with
    // double, as in the property calls above.
    SetRaw<int32_t>(h, i32, 3, {1, 2, 3, 4, 5});
    SetRaw<double>(h, f64, 10, {0.5, 1.5});
    // The empty string in the middle shows that a zero-length value keeps its place between its
    // neighbours.
    const char* const texts[] = {"a", "", "bc"};
    ASSERT_EQ(ZrfObjRawSetStringU_NT(32, 3, texts, nullptr, h, str), 0);
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    // A second segment of the same layout, through ids looked up again.
    SetRaw<int32_t>(h, Create(h, "/'g'/'i32'"), 3, {6, 7, 8, 9, 10});
    SetRaw<double>(h, Create(h, "/'g'/'f64'"), 10, {2.5, 3.5});
    // The first segment was flushed with mode 1 and this one with mode 2; the values of both must
    // be there after the reopen. The string channel gets nothing new here.
    ASSERT_EQ(ZrfFileBufFlush_NT(2, h), 0);
    ASSERT_EQ(Close(h), 0);

    uint32_t version = 0;
    // Takes a path instead of a handle, so it can run while the file is closed.
    ASSERT_EQ(ZrfFileVersionGetU_NT(PathOf(name).c_str(), &version), 0);
    EXPECT_EQ(version, fmt.version);
    // The index file repeats the data file's headers.
    EXPECT_EQ(Read(name + "_index"), IndexFileOf(Read(name)));

    // Each format is reopened with flags 0 and version 4712, so byte order and version have to
    // come from the file itself, as the next check confirms for the byte order.
    ASSERT_EQ(Open(name, 4, &h, 0, 4712), 0);
    EXPECT_EQ(FileOf(h).format.littleEndian, fmt.flags == 0);
    EXPECT_FALSE(FileOf(h).indexUse.lastSegmentIncomplete);
    const uint64_t rg = Find(h, "/'g'");
    // Stops here if the group is missing, since the property reads below need a valid id.
    ASSERT_NE(rg, ZRF_OBJ_NONE);
    EXPECT_EQ(Prop<int8_t>(h, rg, "i8"), i8v);
    EXPECT_EQ(Prop<int16_t>(h, rg, "i16"), i16v);
    EXPECT_EQ(Prop<int32_t>(h, rg, "i32"), i32v);
    EXPECT_EQ(Prop<int64_t>(h, rg, "i64"), i64v);
    EXPECT_EQ(Prop<uint8_t>(h, rg, "u8"), u8v);
    EXPECT_EQ(Prop<uint16_t>(h, rg, "u16"), u16v);
    EXPECT_EQ(Prop<uint32_t>(h, rg, "u32"), u32v);
    EXPECT_EQ(Prop<uint64_t>(h, rg, "u64"), u64v);
    EXPECT_EQ(Prop<float>(h, rg, "f32"), f32v);
    EXPECT_EQ(Prop<double>(h, rg, "f64"), f64v);
    EXPECT_EQ(StringProp(h, rg, "text"), "h\xC3\xA9llo");
    EXPECT_EQ(Prop<uint8_t>(h, rg, "flag"), boolv);
    const zrfTimestamp ts = Prop<zrfTimestamp>(h, rg, "time");
    EXPECT_EQ(ts.fraction, tsv.fraction);
    EXPECT_EQ(ts.seconds, tsv.seconds);
    const zrfComplex64 c64 = Prop<zrfComplex64>(h, rg, "c64");
    EXPECT_EQ(c64.re, c64v.re);
    EXPECT_EQ(c64.im, c64v.im);
    const zrfComplex128 c128 = Prop<zrfComplex128>(h, rg, "c128");
    EXPECT_EQ(c128.re, c128v.re);
    EXPECT_EQ(c128.im, c128v.im);

    // Values of both segments come back as one sequence, in the order they were flushed.
    EXPECT_EQ(Values<int32_t>(h, Find(h, "/'g'/'i32'")),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Values<double>(h, Find(h, "/'g'/'f64'")),
              (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
    EXPECT_EQ(Strings(h, Find(h, "/'g'/'s'")), (std::vector<std::string>{"a", "", "bc"}));
    ASSERT_EQ(Close(h), 0);
  }
}

// Renames the group first and a channel second, then appends under the new names. Channel c holds
// {1, 2} and gets 3 as d, giving {1, 2, 3}; k keeps its own name but moves with its group, giving
// {5, 6}.
TEST_F(E2eApiTest, RenamedGroupsAndChannelsKeepTheirValues) {
  for (const Format& fmt : kFormats) {
    SCOPED_TRACE(fmt.name);
    const std::string name = std::string("r") + std::to_string(fmt.version) +
                             (fmt.flags != 0 ? "be" : "") + ".zarf";
    uint64_t h = 0;
    ASSERT_EQ(Open(name, 2, &h, fmt.flags, fmt.version), 0);
    Create(h, "/'g'");
    SetRaw<int32_t>(h, Create(h, "/'g'/'c'"), 3, {1, 2});
    SetRaw<int32_t>(h, Create(h, "/'g'/'k'"), 3, {5});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);

    // A rename is written as a property on the object under its old path. It is flushed before the
    // next step addresses the channel through the new group name.
    ASSERT_EQ(ZrfPropSetU_NT("KX_UpdateGroupName", 32, "h", h, Create(h, "/'g'")), 0);
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    ASSERT_EQ(ZrfPropSetU_NT("KX_UpdateChannelName", 32, "d", h, Create(h, "/'h'/'c'")), 0);
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    SetRaw<int32_t>(h, Create(h, "/'h'/'d'"), 3, {3});
    SetRaw<int32_t>(h, Create(h, "/'h'/'k'"), 3, {6});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    ASSERT_EQ(Close(h), 0);

    ASSERT_EQ(Open(name, 4, &h), 0);
    // The old paths must be gone, including /'h'/'c', which existed only between the two renames.
    EXPECT_FALSE(InFile(h, "/'g'"));
    EXPECT_FALSE(InFile(h, "/'g'/'c'"));
    EXPECT_FALSE(InFile(h, "/'h'/'c'"));
    EXPECT_TRUE(InFile(h, "/'h'"));
    EXPECT_EQ(Values<int32_t>(h, Find(h, "/'h'/'d'")), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Values<int32_t>(h, Find(h, "/'h'/'k'")), (std::vector<int32_t>{5, 6}));
    ASSERT_EQ(Close(h), 0);
  }
}

TEST_F(E2eApiTest, MinimumBufferSizesHoldValuesBackUntilAFullFlush) {
  for (const Format& fmt : kFormats) {
    SCOPED_TRACE(fmt.name);
    const std::string name = std::string("m") + std::to_string(fmt.version) +
                             (fmt.flags != 0 ? "be" : "") + ".zarf";
    uint64_t h = 0;
    ASSERT_EQ(Open(name, 2, &h, fmt.flags, fmt.version), 0);
    Create(h, "/'g'");
    const uint64_t slow = Create(h, "/'g'/'slow'");
    const uint64_t fast = Create(h, "/'g'/'fast'");
    // The 40 values of slow take 80 bytes, so they stay below 100 whether values or bytes are
    // counted. The channel fast has no minimum set.
    ASSERT_EQ(ZrfObjRawMinBufSizeSet_NT(100, h, slow), 0);
    SetRaw<int16_t>(h, slow, 2, std::vector<int16_t>(40, 7));
    SetRaw<int16_t>(h, fast, 2, {1, 2});
    ASSERT_EQ(ZrfFileBufFlush_NT(0, h), 0);

    // Another handle sees what mode 0 wrote: the fast channel only.
    uint64_t r = 0;
    ASSERT_EQ(Open(name, 4, &r), 0);
    EXPECT_EQ(Values<int16_t>(r, Find(r, "/'g'/'fast'")), (std::vector<int16_t>{1, 2}));
    // The channel can be looked up but has no values yet.
    EXPECT_TRUE(Values<int16_t>(r, Find(r, "/'g'/'slow'")).empty());

    // Mode 1 writes the held values in spite of the minimum. Without this flush they would be lost
    // at the close.
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    ASSERT_EQ(Close(h), 0);
    ASSERT_EQ(Close(r), 0);

    ASSERT_EQ(Open(name, 4, &r), 0);
    EXPECT_EQ(Values<int16_t>(r, Find(r, "/'g'/'slow'")), std::vector<int16_t>(40, 7));
    EXPECT_EQ(Values<int16_t>(r, Find(r, "/'g'/'fast'")), (std::vector<int16_t>{1, 2}));
    ASSERT_EQ(Close(r), 0);
  }
}

// Expected contents: a writes 1, 2, 3, b appends 4 to the same channel and fills its own with 10,
// 20, and the 99 never reaches the file because a closes without a flush.
TEST_F(E2eApiTest, SeveralHandlesWriteToOneFile) {
  for (const Format& fmt : kFormats) {
    SCOPED_TRACE(fmt.name);
    const std::string name = std::string("s") + std::to_string(fmt.version) +
                             (fmt.flags != 0 ? "be" : "") + ".zarf";
    uint64_t a = 0, b = 0;
    ASSERT_EQ(Open(name, 2, &a, fmt.flags, fmt.version), 0);
    // Opened before anything is written, and with flags 0 even when the first handle chose
    // big-endian. What b adds must still read back correctly.
    ASSERT_EQ(Open(name, 0, &b, 0, fmt.version), 0);
    Create(a, "/'g'");
    SetRaw<int64_t>(a, Create(a, "/'g'/'a'"), 4, {1, 2, 3});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, a), 0);
    // The second handle reads what the first wrote, then adds its own.
    EXPECT_EQ(Values<int64_t>(b, Create(b, "/'g'/'a'")), (std::vector<int64_t>{1, 2, 3}));
    SetRaw<int64_t>(b, Create(b, "/'g'/'b'"), 4, {10, 20});
    SetRaw<int64_t>(b, Create(b, "/'g'/'a'"), 4, {4});
    ASSERT_EQ(ZrfFileBufFlush_NT(1, b), 0);
    ASSERT_EQ(Close(b), 0);
    // What a handle had not flushed is dropped with it.
    SetRaw<int64_t>(a, Create(a, "/'g'/'a'"), 4, {99});
    ASSERT_EQ(Close(a), 0);

    uint64_t r = 0;
    ASSERT_EQ(Open(name, 4, &r), 0);
    EXPECT_EQ(Values<int64_t>(r, Find(r, "/'g'/'a'")), (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(Values<int64_t>(r, Find(r, "/'g'/'b'")), (std::vector<int64_t>{10, 20}));
    ASSERT_EQ(Close(r), 0);
    // The index must match the data file even though two handles took turns writing.
    EXPECT_EQ(Read(name + "_index"), IndexFileOf(Read(name)));
  }
}

// The group exists only in the handle, since nothing is flushed. After the close neither the data
// file nor its index may be on disk.
TEST_F(E2eApiTest, AFileClosedWithoutWritingLeavesNothingBehind) {
  uint64_t h = 0;
  ASSERT_EQ(Open("empty.zarf", 2, &h), 0);
  Create(h, "/'g'");
  ASSERT_EQ(Close(h), 0);
  EXPECT_FALSE(Exists("empty.zarf"));
  EXPECT_FALSE(Exists("empty.zarf_index"));
}

}  // namespace
