// Raw scaler entries and raw buffer layouts declared through the public
// interface, seen in the handle's pending device indexes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfObj.h"
#include "support/writer_test_support.h"

namespace {

constexpr uint64_t kNew = 0xFFFFFFFFull;

class VorexEntryTest : public WriterTest {
 protected:
  // Looks behind the public interface at the object in the handle's own view, where the indexes
  // are still pending and nothing needs to be flushed.
  static zrfObj& Obj(uint64_t h, uint64_t id) { return zrfRegistry().Find(h)->view.objects.ById(id); }

  // Every entry made here is an int16 in buffer 0 at byte 2 unless a test passes another raw type;
  // the expected records rely on those values.
  static int32_t Fc(uint64_t h, uint64_t c, uint64_t* scale, uint32_t rawType = ZRF_RAW_TYPE_I16) {
    return ZrfScaleCreateFormatChanging_NT(rawType, 0, 2, 0, h, c, scale);
  }
  static int32_t Dl(uint64_t h, uint64_t c, uint64_t* scale, uint32_t invert = 0) {
    return ZrfScaleCreateDigitalLine_NT(0, 1, 11, invert, h, c, scale);
  }

  // A channel without raw scalers has no such property and counts as 0; the check comes first
  // because the look-up below is expected to succeed.
  static uint32_t ScaleCount(uint64_t h, uint64_t c) {
    if (Obj(h, c).FindProp("KX_Number_Of_Scales") == zrfObj::npos) return 0;
    uint32_t n = 0;
    uint64_t id = 0;
    EXPECT_EQ(ZrfPropGetIdByNameU_NT("KX_Number_Of_Scales", &id, h, c), 0);
    EXPECT_EQ(ZrfPropGetU_NT(&n, h, c, id), 0);
    return n;
  }
};

TEST_F(VorexEntryTest, ScaleNumbersAreAllocatedOrTakenAsGiven) {
  const uint64_t h = Open("numbers.zarf");
  const uint64_t c = Channel(h);
  struct Step {
    uint64_t in;
    int32_t code;
    uint64_t out;
    uint32_t scales;
  };
  // The steps share one channel, so their order matters. Two requests for a new number give 0 and
  // 1 and raise the count to 2. The explicit 7 and the repeated 0 are taken as given and leave the
  // count alone. A number beyond 32 bits is refused and handed back unchanged.
  const Step steps[] = {
      {kNew, 0, 0, 1},
      {kNew, 0, 1, 2},
      {7, 0, 7, 2},
      {0x100000000ull, ZRF_ERR_TOO_LARGE, 0x100000000ull, 2},
      {0, 0, 0, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.in);
    uint64_t scale = s.in;
    EXPECT_EQ(Fc(h, c, &scale), s.code);
    EXPECT_EQ(scale, s.out);
    EXPECT_EQ(ScaleCount(h, c), s.scales);
  }
  // There is nowhere to return a number to. Neither this call nor the one refused for its size
  // leaves a record, as the list of numbers below shows.
  EXPECT_EQ(Fc(h, c, nullptr), ZRF_ERR_INVALID_ARGUMENT);

  const auto* idx = dynamic_cast<const zrfVorexFCIdx*>(Obj(h, c).Indexes().front().get());
  ASSERT_NE(idx, nullptr);
  // All accepted entries gather in one index; a new entry does not open another.
  ASSERT_EQ(Obj(h, c).Indexes().size(), 1u);
  EXPECT_EQ(idx->dataType, uint32_t(ZRF_TYPE_VOREX_RAW));
  EXPECT_EQ(idx->dimension, 1u);
  std::vector<uint32_t> numbers;
  for (const zrfFCRecord& r : idx->records) numbers.push_back(r.scaleNumber);
  // Duplicates are kept, in creation order.
  EXPECT_EQ(numbers, (std::vector<uint32_t>{0, 1, 7, 0}));
  EXPECT_EQ(idx->records.front(), (zrfFCRecord{ZRF_RAW_TYPE_I16, 0, 2, 0, 0}));
}

TEST_F(VorexEntryTest, DigitalLineEntriesKeepTheirFieldsAndAnyNonzeroInvertFlag) {
  const uint64_t h = Open("lines.zarf");
  const uint64_t c = Channel(h);
  uint64_t scale = kNew;
  ASSERT_EQ(Dl(h, c, &scale, 0), 0);
  scale = kNew;
  // The low byte of 0x100 is zero, so the flag has to be tested for nonzero before it is narrowed
  // to a byte. The record then holds 1, not the value passed.
  ASSERT_EQ(Dl(h, c, &scale, 0x100), 0);
  const auto* idx = dynamic_cast<const zrfVorexDLIdx*>(Obj(h, c).LastIdx());
  ASSERT_NE(idx, nullptr);
  ASSERT_EQ(idx->records.size(), 2u);
  EXPECT_EQ(idx->records[0], (zrfDLRecord{0, 1, 11, 0, 0}));
  EXPECT_EQ(idx->records[1], (zrfDLRecord{0, 1, 11, 1, 1}));
}

// An index holds one kind of data. Each case first gives the channel a pending index of one kind
// and then tries to add an entry of another.
TEST_F(VorexEntryTest, AnIndexThatCannotHoldTheEntryIsRefused) {
  struct Case {
    const char* what;
    std::function<void(uint64_t h, uint64_t c)> before;
    std::function<int32_t(uint64_t h, uint64_t c)> add;
  };
  const Case cases[] = {
      {"pending int32 values",
       [](uint64_t h, uint64_t c) {
         const int32_t v[3] = {1, 2, 3};
         ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_I32, 3, v, h, c), 0);
       },
       [](uint64_t h, uint64_t c) {
         uint64_t s = kNew;
         return Fc(h, c, &s);
       }},
      {"a line entry on a format-changing index",
       [](uint64_t h, uint64_t c) {
         uint64_t s = kNew;
         ASSERT_EQ(Fc(h, c, &s), 0);
       },
       [](uint64_t h, uint64_t c) {
         uint64_t s = kNew;
         return Dl(h, c, &s);
       }},
      {"a format-changing entry on a line index",
       [](uint64_t h, uint64_t c) {
         uint64_t s = kNew;
         ASSERT_EQ(Dl(h, c, &s), 0);
       },
       [](uint64_t h, uint64_t c) {
         uint64_t s = kNew;
         return Fc(h, c, &s);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t h = Open("kind" + std::to_string(n++) + ".zarf");
    const uint64_t ch = Channel(h);
    c.before(h, ch);
    const zrfIdx* before = Obj(h, ch).LastIdx();
    // Copied out before the refused call, because `before` points at the live index and would show
    // any change on both sides of the comparison.
    const uint32_t type = before->dataType;
    const uint64_t perChunk = before->valuesPerChunk;
    // A clash of kinds reports this code even though Open creates the file with
    // ZRF_FORMAT_VERSION_4713 by default.
    EXPECT_EQ(c.add(h, ch), ZRF_ERR_NEEDS_4713);
    ASSERT_EQ(Obj(h, ch).Indexes().size(), 1u);
    EXPECT_EQ(Obj(h, ch).LastIdx()->dataType, type);
    EXPECT_EQ(Obj(h, ch).LastIdx()->valuesPerChunk, perChunk);
  }
}

TEST_F(VorexEntryTest, WidthsAndChunkSizeReachEveryDeviceChannelOfTheHandle) {
  const uint64_t h = Open("widths.zarf");
  const uint64_t fc = Channel(h, "g", "fc");
  const uint64_t dl = Channel(h, "g", "dl");
  // Two channels that must be passed over: this one has an ordinary int32 index, and `bare` has no
  // index at all.
  const uint64_t plain = Channel(h, "g", "plain");
  const uint64_t bare = Channel(h, "h", "bare");
  uint64_t scale = kNew;
  ASSERT_EQ(Fc(h, fc, &scale), 0);
  scale = kNew;
  ASSERT_EQ(Dl(h, dl, &scale), 0);
  const int32_t v[3] = {1, 2, 3};
  ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_I32, 3, v, h, plain), 0);

  const uint32_t widths[] = {6, 3};
  // Widths add up over the calls while the chunk size is replaced: {6, 3} and then {1} give {6, 3,
  // 1}, and 4, 8, 16 leaves 16.
  ASSERT_EQ(ZrfScaleSetRawWidthChunkSize_NT(widths, 2, 4, h), 0);
  const uint32_t more[] = {1};
  ASSERT_EQ(ZrfScaleSetRawWidthChunkSize_NT(more, 1, 8, h), 0);
  // Without widths only the chunk size changes.
  ASSERT_EQ(ZrfScaleSetRawWidthChunkSize_NT(nullptr, 0, 16, h), 0);
  // A count without a list is refused, unlike the null list with count 0 above.
  EXPECT_EQ(ZrfScaleSetRawWidthChunkSize_NT(nullptr, 1, 16, h), ZRF_ERR_INVALID_ARGUMENT);

  for (uint64_t device : {fc, dl}) {
    const auto* idx = dynamic_cast<const zrfVorexIdx*>(Obj(h, device).LastIdx());
    ASSERT_NE(idx, nullptr);
    EXPECT_EQ(idx->rawWidths, (std::vector<uint32_t>{6, 3, 1}));
    EXPECT_EQ(idx->valuesPerChunk, 16u);
  }
  EXPECT_EQ(Obj(h, plain).LastIdx()->valuesPerChunk, 3u);
  EXPECT_EQ(Obj(h, bare).LastIdx(), nullptr);

  // A further entry starts the layout of the index over, its widths aside.
  scale = kNew;
  ASSERT_EQ(Fc(h, fc, &scale), 0);
  // The 16 set above is gone, so a caller that adds entries later has to set the chunk size again.
  EXPECT_EQ(Obj(h, fc).LastIdx()->valuesPerChunk, 0u);
}

TEST_F(VorexEntryTest, AReadOnlyHandleDeclaresNothing) {
  const uint64_t w = Open("ro.zarf");
  Channel(w);
  // The channel has to reach the disk before the handle is closed, or the read-only handle would
  // have no object to try the calls on.
  ASSERT_EQ(ZrfFileBufFlush_NT(1, w), 0);
  Close(w);
  const uint64_t h = Open("ro.zarf", ZRF_OPEN_MODE_READ_ONLY);
  uint32_t status = 0;
  ASSERT_EQ(ZrfFileBufRead_NT(0, &status, h), 0);
  uint64_t c = ZRF_OBJ_NONE;
  ASSERT_EQ(ZrfFileBufGetObjIdFromPathU_NT("/'g'/'c'", h, &c), 0);
  uint64_t scale = kNew;
  EXPECT_EQ(Fc(h, c, &scale), ZRF_ERR_READ_ONLY);
  EXPECT_EQ(Dl(h, c, &scale), ZRF_ERR_READ_ONLY);
  const uint32_t widths[] = {4};
  EXPECT_EQ(ZrfScaleSetRawWidthChunkSize_NT(widths, 1, 4, h), ZRF_ERR_READ_ONLY);
}

}  // namespace
