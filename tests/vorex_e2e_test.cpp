// An acquisition written the way a device driver writes it: channels
// declared with raw scalers and raw buffer widths, metadata flushed, then
// whole device buffers appended directly; read back through the public
// interface.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/e2e_test_support.h"

namespace {

constexpr uint32_t kPerChunk = 4;
constexpr uint32_t kChunks = 3;
constexpr uint32_t kValues = kPerChunk * kChunks;
// Buffer 0: a 16-bit digital word, an int16, two filler bytes.
// Buffer 1: a signed 24-bit value, most significant byte first.
constexpr uint32_t kWidths[] = {6, 3};

// Holds both ends of the signed 24-bit range and a small value of either sign, so a lost sign
// extension shows up. The four entries repeat in every chunk.
const int32_t kI24[] = {-2, 8388607, -8388608, 1};

// Runs from -300 for record 0 to 800 for record 11 and changes sign after record 3, so no two
// records share a value.
int16_t AnalogOf(uint32_t i) { return static_cast<int16_t>(int32_t(i) * 100 - 300); }
// The line at bit 11 is high for odd records.
uint8_t LineOf(uint32_t i) { return i % 2; }

// Raw buffers 0 and 1 of chunk c.
std::vector<std::vector<uint8_t>> DeviceChunk(uint32_t c) {
  // With 4 records per chunk the buffers are 4 * 6 = 24 and 4 * 3 = 12 bytes long.
  std::vector<uint8_t> b0(kPerChunk * kWidths[0]);
  std::vector<uint8_t> b1(kPerChunk * kWidths[1]);
  for (uint32_t r = 0; r < kPerChunk; ++r) {
    const uint32_t i = c * kPerChunk + r;
    uint8_t* rec = b0.data() + r * kWidths[0];
    rec[0] = 0x5A;
    // Bit 11 of the record is bit 3 of its second byte. 0x81 keeps bits 0 and 7 high in every
    // record, so an even record stores 0x81 and an odd one 0x89, and only the right bit follows
    // LineOf.
    rec[1] = static_cast<uint8_t>(LineOf(i) << 3 | 0x81);
    const uint16_t a = static_cast<uint16_t>(AnalogOf(i));
    // The int16 is stored low byte first: -300 is 0xFED4 and becomes D4 FE.
    rec[2] = static_cast<uint8_t>(a);
    rec[3] = static_cast<uint8_t>(a >> 8);
    rec[4] = rec[5] = 0xAA;
    const uint32_t v = static_cast<uint32_t>(kI24[i % 4]);
    uint8_t* rec1 = b1.data() + r * kWidths[1];
    // The opposite order to buffer 0: -2 is stored as FF FF FE.
    rec1[0] = static_cast<uint8_t>(v >> 16);
    rec1[1] = static_cast<uint8_t>(v >> 8);
    rec1[2] = static_cast<uint8_t>(v);
  }
  return {b0, b1};
}

// `type` is what the type query must report once the chain is built. The expected values are
// doubles for every channel, including those that deliver bytes.
struct ChannelCase {
  const char* path;
  uint32_t type;
  std::vector<double> (*expected)();
};

std::vector<double> Analog() {
  std::vector<double> v;
  for (uint32_t i = 0; i < kValues; ++i) v.push_back(AnalogOf(i));
  return v;
}
std::vector<double> Scaled() {
  std::vector<double> v;
  // Record 0 gives 0.5 * -300 + 10 = -140. All results are whole numbers, so comparing doubles for
  // equality is exact.
  for (uint32_t i = 0; i < kValues; ++i) v.push_back(0.5 * AnalogOf(i) + 10);
  return v;
}
std::vector<double> I24() {
  std::vector<double> v;
  for (uint32_t i = 0; i < kValues; ++i) v.push_back(kI24[i % 4]);
  return v;
}
std::vector<double> Line() {
  std::vector<double> v;
  for (uint32_t i = 0; i < kValues; ++i) v.push_back(LineOf(i));
  return v;
}
std::vector<double> LineInverted() {
  std::vector<double> v;
  for (uint32_t i = 0; i < kValues; ++i) v.push_back(1 - LineOf(i));
  return v;
}

const ChannelCase kChannels[] = {
    {"/'dev'/'analog'", ZRF_TYPE_F64, Analog},     {"/'dev'/'scaled'", ZRF_TYPE_F64, Scaled},
    {"/'dev'/'i24'", ZRF_TYPE_F64, I24},           {"/'dev'/'line'", ZRF_TYPE_U8, Line},
    {"/'dev'/'lineInv'", ZRF_TYPE_U8, LineInverted},
};

// Declare has to run before Acquire, which flushes what was declared and then appends the raw
// chunks. An ASSERT that fails in one of these helpers leaves the helper only; the calling test
// goes on.
class VorexE2eTest : public E2eTest {
 protected:
  // Asks a scale call for the next free number. The call overwrites the variable with the number
  // it allocated, so it is set again before every new raw scaler; otherwise the old number would
  // be taken as given.
  static uint64_t NewScale() { return 0xFFFFFFFFull; }

  void Declare(uint64_t h) {
    Create(h, "/'dev'");
    uint64_t scale = NewScale();
    ASSERT_EQ(ZrfScaleCreateFormatChanging_NT(ZRF_RAW_TYPE_I16, 0, 2, 0, h, Create(h, "/'dev'/'analog'"), &scale), 0);
    EXPECT_EQ(scale, 0u);

    const uint64_t scaled = Create(h, "/'dev'/'scaled'");
    scale = NewScale();
    ASSERT_EQ(ZrfScaleCreateFormatChanging_NT(ZRF_RAW_TYPE_I16, 0, 2, 0, h, scaled, &scale), 0);
    uint64_t linear = 0;
    // Takes raw scaler 0 of the same channel as its input, so the raw scaler has to exist first
    // and the linear one becomes scale 1.
    ASSERT_EQ(ZrfScaleCreateLinear_NT(scale, h, scaled, &linear, 0.5, 10), 0);
    EXPECT_EQ(linear, 1u);

    scale = NewScale();
    ASSERT_EQ(ZrfScaleCreateFormatChanging_NT(ZRF_RAW_TYPE_I24_BE, 1, 0, 0, h, Create(h, "/'dev'/'i24'"), &scale), 0);
    scale = NewScale();
    // Both line channels read the same bit of buffer 0 and differ only in the invert flag, so
    // their values must be complements.
    ASSERT_EQ(ZrfScaleCreateDigitalLine_NT(0, 0, 11, 0, h, Create(h, "/'dev'/'line'"), &scale), 0);
    scale = NewScale();
    ASSERT_EQ(ZrfScaleCreateDigitalLine_NT(0, 0, 11, 1, h, Create(h, "/'dev'/'lineInv'"), &scale), 0);

    // Comes after the last raw scaler: it reaches the device channels that exist by now, and
    // adding another entry would set that channel's values per chunk back to 0.
    ASSERT_EQ(ZrfScaleSetRawWidthChunkSize_NT(kWidths, 2, kPerChunk, h), 0);
  }

  void Acquire(uint64_t h) {
    ASSERT_EQ(ZrfFileFlushMetaData_NT(0, h), 0);
    ASSERT_EQ(ZrfFileInitMultiOverlaps_NT(2, h), 0);
    for (uint32_t c = 0; c < kChunks; ++c) {
      const std::vector<std::vector<uint8_t>> chunk = DeviceChunk(c);
      void* buffers[] = {const_cast<uint8_t*>(chunk[0].data()), const_cast<uint8_t*>(chunk[1].data())};
      const uint64_t lengths[] = {chunk[0].size(), chunk[1].size()};
      uint64_t written = 0;
      ASSERT_EQ(ZrfFileFlushRawData_NT(buffers, lengths, 0, h, &written), 0);
      // Every chunk appends 24 + 12 = 36 bytes.
      EXPECT_EQ(written, lengths[0] + lengths[1]);
    }
  }

  // Builds the chain and reads every value as the type it reports.
  void ExpectDecoded(uint64_t h, uint64_t obj, const ChannelCase& c) {
    uint32_t type = 0;
    ASSERT_EQ(ZrfObjRawGetType_NT(&type, h, obj), 0);
    EXPECT_EQ(type, c.type);
    std::vector<double> got;
    // The read fills an untyped buffer, so the element type has to follow the reported type. Line
    // bytes are widened afterwards to compare with the expected doubles.
    if (type == ZRF_TYPE_U8) {
      for (uint8_t v : Values<uint8_t>(h, obj)) got.push_back(v);
    } else {
      got = Values<double>(h, obj);
    }
    EXPECT_EQ(got, c.expected());
  }
};

TEST_F(VorexE2eTest, DeviceBuffersDecodeThroughTheirRawScalersBeforeAndAfterAReopen) {
  uint64_t h = 0;
  ASSERT_EQ(Open("acq.zarf", ZRF_OPEN_MODE_CREATE, &h), 0);
  Declare(h);
  Acquire(h);
  for (const ChannelCase& c : kChannels) {
    SCOPED_TRACE(std::string("writer ") + c.path);
    ExpectDecoded(h, Create(h, c.path), c);
  }
  ASSERT_EQ(Close(h), 0);
  EXPECT_EQ(Read("acq.zarf_index"), IndexFileOf(Read("acq.zarf")));

  ASSERT_EQ(Open("acq.zarf", ZRF_OPEN_MODE_READ_ONLY, &h), 0);
  const uint64_t analog = Find(h, "/'dev'/'analog'");
  // Before a type query built its chain a device channel delivers nothing.
  std::vector<double> untouched(kValues, -7.0);
  uint64_t count = kValues;
  ASSERT_EQ(ZrfObjRawGet_NT(untouched.data(), 0, &count, h, analog, 1), 0);
  // The analog values are multiples of 100, so a single decoded value would replace a -7 visibly.
  // The read still reports success.
  EXPECT_EQ(untouched, std::vector<double>(kValues, -7.0));

  for (const ChannelCase& c : kChannels) {
    SCOPED_TRACE(std::string("reader ") + c.path);
    ExpectDecoded(h, Find(h, c.path), c);
  }

  // A range that starts inside one chunk and ends inside the next.
  std::vector<double> part(6);
  count = part.size();
  // With 4 values per chunk, values 3 to 8 are the last one of chunk 0, all of chunk 1 and the
  // first one of chunk 2.
  ASSERT_EQ(ZrfObjRawGet_NT(part.data(), 3, &count, h, Find(h, "/'dev'/'scaled'"), 1), 0);
  ASSERT_EQ(count, 6u);
  const std::vector<double> all = Scaled();
  EXPECT_EQ(part, std::vector<double>(all.begin() + 3, all.begin() + 9));
  ASSERT_EQ(Close(h), 0);
}

TEST_F(VorexE2eTest, ABufferedMultiReadDecodesEachSelectedDeviceChannel) {
  uint64_t h = 0;
  ASSERT_EQ(Open("multi.zarf", ZRF_OPEN_MODE_CREATE, &h), 0);
  Declare(h);
  Acquire(h);
  ASSERT_EQ(Close(h), 0);

  ASSERT_EQ(Open("multi.zarf", ZRF_OPEN_MODE_READ_ONLY, &h), 0);
  ASSERT_EQ(ZrfFileBufFilterAddU_NT("/'dev'/'scaled'", ZRF_FILTER_EXACT_PATH, h), 0);
  ASSERT_EQ(ZrfFileBufFilterAddU_NT("/'dev'/'lineInv'", ZRF_FILTER_EXACT_PATH, h), 0);
  uint32_t status = 0;
  ASSERT_EQ(ZrfFileBufRead_NT(0, &status, h), 0);
  uint32_t type = 0;
  // The type query builds each channel's scaler chain; without it the device channels would have
  // nothing to decode with in the read below.
  for (const char* path : {"/'dev'/'scaled'", "/'dev'/'lineInv'"}) {
    uint64_t obj = ZRF_OBJ_NONE;
    ASSERT_EQ(ZrfFileBufGetObjIdFromPathU_NT(path, h, &obj), 0);
    ASSERT_EQ(ZrfObjRawGetType_NT(&type, h, obj), 0);
  }
  std::vector<double> scaled(kValues, -1);
  std::vector<uint8_t> line(kValues, 9);
  void* destinations[] = {scaled.data(), line.data()};
  // The destinations stand in the order in which the filters were added, and each must have its
  // channel's element type. Reading starts at value 2, so 10 of the 12 values arrive at the front
  // and the last two elements of each vector are left out of the comparison.
  ASSERT_EQ(ZrfFileBufReadMulti_NT(destinations, 0, 2, ZRF_COUNT_UNLIMITED, h), 0);
  const std::vector<double> all = Scaled();
  EXPECT_EQ(std::vector<double>(scaled.begin(), scaled.end() - 2), std::vector<double>(all.begin() + 2, all.end()));
  std::vector<uint8_t> expected;
  for (double v : LineInverted()) expected.push_back(static_cast<uint8_t>(v));
  EXPECT_EQ(std::vector<uint8_t>(line.begin(), line.end() - 2),
            std::vector<uint8_t>(expected.begin() + 2, expected.end()));
  ASSERT_EQ(Close(h), 0);
}

TEST_F(VorexE2eTest, TheIndexFileRebuiltFromTheDataFileGivesTheSameValues) {
  uint64_t h = 0;
  ASSERT_EQ(Open("rebuilt.zarf", ZRF_OPEN_MODE_CREATE, &h), 0);
  Declare(h);
  Acquire(h);
  ASSERT_EQ(Close(h), 0);
  const Bytes index = Read("rebuilt.zarf_index");
  // With the index file gone, the open below has only the data file to work from.
  ASSERT_EQ(std::remove(PathOf("rebuilt.zarf_index").c_str()), 0);

  ASSERT_EQ(Open("rebuilt.zarf", ZRF_OPEN_MODE_OPEN, &h), 0);
  for (const ChannelCase& c : kChannels) {
    SCOPED_TRACE(c.path);
    ExpectDecoded(h, Find(h, c.path), c);
  }
  ASSERT_EQ(Close(h), 0);
  // The rebuilt index has to match the one the writer left byte for byte, beyond merely giving the
  // same values.
  EXPECT_EQ(Read("rebuilt.zarf_index"), index);
}

}  // namespace
