// Reading device raw data and typed format-changing data from files built
// byte by byte, through the public interface.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/vorex_test_support.h"

namespace {

constexpr uint32_t kDeviceSegment = kNewSegment | TOC_INTERLEAVED | TOC_VOREX_RAW_DATA;

class VorexReadTest : public E2eTest {
 protected:
  uint64_t OpenRead(const std::string& name) {
    uint64_t h = 0;
    EXPECT_EQ(Open(name, ZRF_OPEN_MODE_READ_ONLY, &h), 0) << name;
    return h;
  }

  // More than a query: for a channel with scales it also builds the scaler chain, so whether a
  // test calls this before reading decides what the read delivers.
  uint32_t TypeOf(uint64_t h, uint64_t obj) {
    uint32_t type = 0;
    EXPECT_EQ(ZrfObjRawGetType_NT(&type, h, obj), 0);
    return type;
  }

  // `count` goes in as the number wanted and comes back as the number delivered, to which the
  // result is cut. T has to be the type the channel delivers at that moment, since the call sees
  // only an untyped pointer.
  template <typename T>
  std::vector<T> Range(uint64_t h, uint64_t obj, uint64_t first, uint64_t count) {
    std::vector<T> out(count);
    EXPECT_EQ(ZrfObjRawGet_NT(out.data(), first, &count, h, obj, 1), 0);
    out.resize(count);
    return out;
  }
};

// Two channels of int16 stored in raw buffers of widths [4, 6]: a in
// buffer 0 (10 records per chunk), b at byte 2 of buffer 1 (5 records), so
// a chunk is 10 * 4 + 5 * 6 = 70 bytes.
Bytes TypedFile(std::initializer_list<Bytes> bProps) {
  const std::vector<uint32_t> widths = {4, 6};
  // The 0xEE fill stays in every byte that belongs to neither channel, so a wrong offset or stride
  // gives a value that cannot be mistaken for a right one.
  Bytes raw(140, 0xEE);
  for (uint32_t c = 0; c < 2; ++c) {
    // Channel a counts on across the chunks, from 1000 to 1019.
    for (uint32_t k = 0; k < 10; ++k) PutU16(raw, c * 70 + 4 * k, static_cast<uint16_t>(1000 + c * 10 + k));
    // Buffer 1 follows the 40 bytes of buffer 0 in each chunk. The first value of b in chunk 1 is
    // therefore at 70 + 40 + 2 = 112 and is 100.
    for (uint32_t k = 0; k < 5; ++k) PutU16(raw, c * 70 + 40 + 6 * k + 2, static_cast<uint16_t>(c * 100 + k));
  }
  // The indexes name ZRF_TYPE_I16 rather than ZRF_TYPE_VOREX_RAW, which is what makes the channels
  // typed: their values can be read without a scaler chain.
  const Bytes meta = Meta()
                         .Obj("/", NoData())
                         .Obj("/'g'", NoData())
                         .Obj("/'g'/'a'", FcIdx(ZRF_TYPE_I16, 10, {{3, 0, 0, 0, 0}}, widths))
                         .Obj("/'g'/'b'", FcIdx(ZRF_TYPE_I16, 5, {{3, 1, 2, 0, 0}}, widths), bProps)
                         .Build();
  return Segment(kDeviceSegment, meta, raw);
}

TEST_F(VorexReadTest, TypedFormatChangingValuesAreCopiedFromTheirBuffer) {
  Write("typed.zarf", TypedFile({}));
  const uint64_t h = OpenRead("typed.zarf");
  const uint64_t a = Find(h, "/'g'/'a'");
  const uint64_t b = Find(h, "/'g'/'b'");
  EXPECT_EQ(TypeOf(h, b), uint32_t(ZRF_TYPE_I16));
  EXPECT_EQ(Values<int16_t>(h, a), (std::vector<int16_t>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008,
                                                          1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017,
                                                          1018, 1019}));
  EXPECT_EQ(Values<int16_t>(h, b), (std::vector<int16_t>{0, 1, 2, 3, 4, 100, 101, 102, 103, 104}));
  // Starts at the last value of chunk 0 and goes on with the first two of chunk 1.
  EXPECT_EQ(Range<int16_t>(h, b, 4, 3), (std::vector<int16_t>{4, 100, 101}));
}

TEST_F(VorexReadTest, ATypedChannelsScaleRunsOverTheCopiedValues) {
  Write("scaled.zarf", TypedFile({U32Prop("KX_Number_Of_Scales", 1), ::StringProp("KX_Scale[0]_Scale_Type", "Linear"),
                                  F64Prop("KX_Scale[0]_Linear_Slope", 2.0),
                                  F64Prop("KX_Scale[0]_Linear_Y_Intercept", 1.0),
                                  U32Prop("KX_Scale[0]_Linear_Input_Source", 0xFFFFFFFF)}));
  const uint64_t h = OpenRead("scaled.zarf");
  const uint64_t b = Find(h, "/'g'/'b'");
  // Without a chain the stored values come as they are.
  const std::vector<int16_t> raw = Range<int16_t>(h, b, 3, 4);
  // Has to be read before the type query below, which builds the chain and turns later reads into
  // doubles.
  ASSERT_EQ(raw, (std::vector<int16_t>{3, 4, 100, 101}));

  EXPECT_EQ(TypeOf(h, b), uint32_t(ZRF_TYPE_F64));
  std::vector<double> byHand;
  for (int16_t v : raw) byHand.push_back(2.0 * v + 1.0);
  // The scale works on the stored int16 values: 3, 4, 100 and 101 become 7, 9, 201 and 203.
  EXPECT_EQ(Range<double>(h, b, 3, 4), byHand);
}

TEST_F(VorexReadTest, BigEndianDeviceValuesAreTurnedOverTheirSwapWidth) {
  // Records of 12 bytes: an int16 at 0, a 24-bit value at 2, a float at 8.
  const std::vector<uint32_t> widths = {12};
  const float floats[] = {1.5f, -0.25f};
  Bytes raw(24, 0);
  for (uint32_t r = 0; r < 2; ++r) {
    uint8_t* rec = raw.data() + 12 * r;
    rec[0] = 0x01;
    rec[1] = static_cast<uint8_t>(0x02 + r);
    // The 24-bit field is stored as FE FF FF. It is turned over to FF FF FE first, which the raw
    // type, most significant byte first, then reads as -2. Without the turn it would read as
    // -65537.
    rec[2] = 0xFE;
    rec[3] = rec[4] = 0xFF;
    uint32_t bits = 0;
    std::memcpy(&bits, &floats[r], 4);
    // The float's bits are written high byte first: 1.5 is 0x3FC00000 and becomes 3F C0 00 00.
    for (int i = 0; i < 4; ++i) rec[8 + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
  }
  // 64-bit values are not turned over: bytes 0 .. 7 read least significant first.
  std::vector<double> i64;
  for (uint32_t r = 0; r < 2; ++r) {
    int64_t v = 0;
    std::memcpy(&v, raw.data() + 12 * r, 8);
    // The eight bytes overlap the int16 and the 24-bit field and end in three zeros, so the value
    // stays below 2^40 and converts to a double exactly.
    i64.push_back(static_cast<double>(v));
  }

  struct Case {
    const char* path;
    zrfFCRecord entry;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"/'g'/'i16'", {ZRF_RAW_TYPE_I16, 0, 0, 0, 0}, {0x0102, 0x0103}},
      {"/'g'/'i24'", {ZRF_RAW_TYPE_I24_BE, 0, 2, 0, 0}, {-2, -2}},
      {"/'g'/'f32'", {ZRF_RAW_TYPE_F32, 0, 8, 0, 0}, {1.5, -0.25}},
      {"/'g'/'i64'", {ZRF_RAW_TYPE_I64, 0, 0, 0, 0}, i64},
  };
  // Byte order has to be chosen in every part alike: here, in NoData, in the index, in the
  // property and in the segment's TOC_BIG_ENDIAN flag. One part left in the other order would be
  // misread.
  Meta meta(true);
  meta.Obj("/", NoData(true)).Obj("/'g'", NoData(true));
  for (const Case& c : cases) {
    meta.Obj(c.path, FcIdx(ZRF_TYPE_VOREX_RAW, 2, {c.entry}, widths, true), {OneRawScale(true)});
  }
  Write("big.zarf", Segment(kDeviceSegment | TOC_BIG_ENDIAN, meta.Build(), raw));

  const uint64_t h = OpenRead("big.zarf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const uint64_t obj = Find(h, c.path);
    EXPECT_EQ(TypeOf(h, obj), uint32_t(ZRF_TYPE_F64));
    EXPECT_EQ(Values<double>(h, obj), c.expected);
  }
}

TEST_F(VorexReadTest, SignalledChunkAdditionsHoldBackTheirValuesForOneRead) {
  // A line at bit 0 of one-byte records, 100 per chunk, 10 chunks.
  Bytes raw(1000);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i % 2);
  const Bytes meta = Meta().Obj("/'g'/'line'", DlIdx(100, {{0, 0, 0, 0, 0}}, {1}), {OneRawScale()}).Build();
  Write("signal.zarf", Segment(kDeviceSegment, meta, raw));
  const uint64_t h = OpenRead("signal.zarf");
  const uint64_t line = Find(h, "/'g'/'line'");
  ASSERT_EQ(TypeOf(h, line), uint32_t(ZRF_TYPE_U8));
  zrfFile& file = FileOf(h);

  std::vector<uint8_t> out(1000);
  // One signalled chunk of 100 values leaves 900 of the 1000 to be read, so 901 is one too many.
  uint64_t count = 901;
  file.deviceRead.chunksSignalled = 1;
  EXPECT_EQ(ZrfObjRawGet_NT(out.data(), 0, &count, h, line, 1), ZRF_ERR_READ_FAILED);
  // The failed read has used up the signal too, which is why it is set again for the next one.
  EXPECT_EQ(file.deviceRead.chunksSignalled, 0u);

  file.deviceRead.chunksSignalled = 1;
  count = 900;
  ASSERT_EQ(ZrfObjRawGet_NT(out.data(), 0, &count, h, line, 1), 0);
  // Exactly the values before the held-back chunk may be read; the last of them, 899, is odd and
  // therefore high.
  EXPECT_EQ(count, 900u);
  EXPECT_EQ(out[899], 1);
  // The signal is gone: the next read is cut to the values there are.
  count = 2000;
  ASSERT_EQ(ZrfObjRawGet_NT(out.data(), 0, &count, h, line, 1), 0);
  // Without a signal, asking for too much is no failure: the count comes back as 1000, which is
  // also all that `out` has room for.
  EXPECT_EQ(count, 1000u);
}

TEST_F(VorexReadTest, MalformedDeviceLayoutsFailWithACode) {
  struct Case {
    const char* what;
    Bytes idx;
    // Typed cases fail on the read, the others when the chain is built.
    bool typed;
    int32_t code;
  };
  // Each layout breaks one rule. In a 4-byte record an int16 at byte 3 would end at 5, and bit 32
  // would lie in byte 4. A buffer number must be below the number of widths, here 1 for the first
  // case and 2 for the line case. The entry numbered 7 leaves the channel's only scale, number 0,
  // without a record.
  const Case cases[] = {
      {"buffer beyond the widths", FcIdx(ZRF_TYPE_VOREX_RAW, 2, {{3, 1, 0, 0, 0}}, {4}), false, ZRF_ERR_NOT_SCALABLE},
      {"value past the record", FcIdx(ZRF_TYPE_VOREX_RAW, 2, {{3, 0, 3, 0, 0}}, {4}), false, ZRF_ERR_NOT_SCALABLE},
      {"line past the record", DlIdx(2, {{0, 0, 32, 0, 0}}, {4}), false, ZRF_ERR_NOT_SCALABLE},
      {"line buffer beyond the widths", DlIdx(2, {{2, 0, 0, 0, 0}}, {4, 4}), false, ZRF_ERR_NOT_SCALABLE},
      {"string raw type", FcIdx(ZRF_TYPE_VOREX_RAW, 2, {{10, 0, 0, 0, 0}}, {4}), false, ZRF_ERR_NOT_SCALABLE},
      {"no record of the scale", FcIdx(ZRF_TYPE_VOREX_RAW, 2, {{3, 0, 0, 0, 7}}, {4}), false, ZRF_ERR_GENERIC},
      {"typed value past the record", FcIdx(ZRF_TYPE_I16, 2, {{3, 0, 3, 0, 0}}, {4}), true, ZRF_ERR_READ_FAILED},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "bad" + std::to_string(n++) + ".zarf";
    const Bytes meta = Meta().Obj("/'g'/'c'", c.idx, {OneRawScale()}).Build();
    // Sixteen bytes make two chunks of the one-buffer layouts and one of the {4, 4} layout, so
    // data are present and the outcome depends on the layout alone.
    Write(name, Segment(kDeviceSegment, meta, Bytes(16, 0xFF)));
    const uint64_t h = OpenRead(name);
    const uint64_t obj = Find(h, "/'g'/'c'");
    uint32_t type = 0;
    std::vector<double> out(64);
    uint64_t count = 64;
    if (c.typed) {
      EXPECT_EQ(ZrfObjRawGet_NT(out.data(), 0, &count, h, obj, 1), c.code);
    } else {
      EXPECT_EQ(ZrfObjRawGetType_NT(&type, h, obj), c.code);
      // Nothing was built, so reading decodes nothing.
      EXPECT_EQ(ZrfObjRawGet_NT(out.data(), 0, &count, h, obj, 1), 0);
    }
    // The handle must still close normally after the failure.
    EXPECT_EQ(Close(h), 0);
  }
}

TEST_F(VorexReadTest, ATypedChannelWithMoreValuesThanItsBufferHoldsIsRefused) {
  // The channel listed last names buffer 0 with 2 records per chunk, so the
  // first one's 4 values per chunk do not fit there.
  const Bytes meta = Meta()
                         .Obj("/'g'/'wide'", FcIdx(ZRF_TYPE_I16, 4, {{3, 0, 0, 0, 0}}, {4}))
                         .Obj("/'g'/'narrow'", FcIdx(ZRF_TYPE_I16, 2, {{3, 0, 2, 0, 0}}, {4}))
                         .Build();
  // The narrow channel makes a chunk of 2 * 4 = 8 bytes, so the 16 bytes are two chunks. Every
  // byte is 1, which makes each int16 0x0101.
  Write("counts.zarf", Segment(kDeviceSegment, meta, Bytes(16, 1)));
  const uint64_t h = OpenRead("counts.zarf");
  std::vector<int16_t> out(16);
  uint64_t count = 16;
  EXPECT_EQ(ZrfObjRawGet_NT(out.data(), 0, &count, h, Find(h, "/'g'/'wide'"), 1), ZRF_ERR_READ_FAILED);
  // The refusal concerns the one channel only: the other still delivers its 2 values from each of
  // the 2 chunks through the same handle.
  EXPECT_EQ(Values<int16_t>(h, Find(h, "/'g'/'narrow'")), (std::vector<int16_t>{0x0101, 0x0101, 0x0101, 0x0101}));
}

TEST_F(VorexReadTest, AReadOfMoreThan100MiBGoesThroughOneChunkSizedBuffer) {
  // A line at bit 11 of 4096-byte records, 256 records (1 MiB) per chunk,
  // in a segment that runs to the end of a sparse file of 101 chunks.
  constexpr uint64_t kRecord = 4096;
  constexpr uint64_t kPerChunk = 256;
  constexpr uint64_t kChunk = kRecord * kPerChunk;
  // 101 chunks of 1 MiB are just over the 100 MiB the test is about.
  constexpr uint64_t kChunkCount = 101;
  const Bytes meta = Meta().Obj("/'g'/'line'", DlIdx(kPerChunk, {{0, 0, 11, 0, 0}}, {uint32_t(kRecord)}),
                                {OneRawScale()}).Build();
  // The segment is written without raw data, and its length is left open so that the bytes added
  // to the file afterwards belong to it.
  const Bytes head = Segment(kDeviceSegment, meta, {}, 4713, true);
  Write("large.zarf", head);
  const std::string path = PathOf("large.zarf");
  // The added bytes read as zeros, so every line is low until a record is changed below.
  std::filesystem::resize_file(path, head.size() + kChunkCount * kChunk);
  const uint64_t records = kChunkCount * kPerChunk;
  // The very first record, one inside the second chunk (256 + 7 = 263) and the very last (25855),
  // so an error at a chunk change or at the end shows.
  const uint64_t high[] = {0, kPerChunk + 7, records - 1};
  {
    // Opening for both input and output keeps the existing contents, where output alone would
    // empty the file. The block closes the stream, and so writes out its buffer, before the
    // library opens the file.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    for (uint64_t i : high) {
      // Bit 11 is bit 3 of the record's second byte, hence the + 1 and the value 0x08.
      f.seekp(static_cast<std::streamoff>(head.size() + i * kRecord + 1));
      f.put(static_cast<char>(0x08));
    }
  }

  const uint64_t h = OpenRead("large.zarf");
  const uint64_t line = Find(h, "/'g'/'line'");
  ASSERT_EQ(TypeOf(h, line), uint32_t(ZRF_TYPE_U8));
  const std::vector<uint8_t> values = Values<uint8_t>(h, line);
  ASSERT_EQ(values.size(), records);
  std::vector<uint8_t> expected(records, 0);
  for (uint64_t i : high) expected[i] = 1;
  EXPECT_EQ(values, expected);
  // Although 101 MiB were read, the buffer is one chunk, 1048576 bytes, in size.
  EXPECT_EQ(FileOf(h).deviceRead.bufferSize, kChunk);

  // A range inside one chunk needs no other buffer.
  EXPECT_EQ(Range<uint8_t>(h, line, kPerChunk + 6, 3), (std::vector<uint8_t>{0, 1, 0}));
  // Records 262 to 264 lie within the second chunk, and the size is the same as after the full
  // read.
  EXPECT_EQ(FileOf(h).deviceRead.bufferSize, kChunk);
}

}  // namespace
