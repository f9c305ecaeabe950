/*
 * Builds one small valid file in memory and gives the loader every shorter prefix of it, three
 * kinds of single-byte change at each position, and an intact copy beside an index file with one
 * byte changed. For each of these OpenAndRead opens f.zarf, walks its objects, passes each one to
 * ReadValues and closes the handle. CheckCode objects only to ZRF_ERR_GENERIC, so a refused file
 * is a valid result. The damage tests therefore end by checking opened_, which shows that some
 * copies got past the open and were read.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "base/zrfThrow.h"
#include "support/loader_test_support.h"

// Damaged copies of a valid file, opened and read through the public
// interface: every call must succeed or fail with a specific code, and
// never read outside its buffers (the sanitizer build checks that).

namespace {

// The leading 28 is the size of this block with its own field counted: three fields of 4 bytes and
// two of 8. Type 32 is the one ReadValues handles as strings.
Bytes StringIdx(uint64_t count, uint64_t total) {
  Bytes out;
  zrfByteWriter w(out, false);
  w.u32(28);
  w.u32(32);
  w.u32(1);
  w.u64(count);
  w.u64(total);
  return out;
}

// Three segments: a new channel list with an int32 and a string channel, a
// merged list that adds a double channel, and raw data without metadata.
Bytes ValidFile() {
  // A string channel's raw data is one end offset per string, then the characters: 1 and 3 split
  // abc into a and bc. That is 2 * 4 + 3 = 11 bytes, the total passed to StringIdx.
  const Bytes first = Segment(kNewSegment,
                              Meta()
                                  .Obj("/", NoData(), {StringProp("name", "f")})
                                  .Obj("/'g'", NoData(), {I32Prop("n", 1), StringProp("s", "x")})
                                  .Obj("/'g'/'a'", Idx(3, 3))
                                  .Obj("/'g'/'s'", StringIdx(2, 11))
                                  .Build(),
                              Concat({I32s({1, 2, 3}), I32s({1, 3}), {'a', 'b', 'c'}}));
  // Without kNewSegment the earlier channel list carries on, so 's' has raw data here, between 'a'
  // and 'b', though this metadata does not name it.
  const Bytes second =
      Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA,
              Meta().Obj("/'g'/'a'", SameAsPrevious()).Obj("/'g'/'b'", Idx(10, 1), {I32Prop("k", 2)}).Build(),
              Concat({I32s({4, 5, 6}), I32s({1, 3}), {'d', 'e', 'f'}, Bytes(8, 0)}));
  const Bytes third =
      Segment(TOC_HAS_RAW_DATA, {}, Concat({I32s({7, 8, 9}), I32s({1, 3}), {'g', 'h', 'i'}, Bytes(8, 0)}));
  return Concat({first, second, third});
}

class LoaderFuzzTest : public LoaderTest {
 protected:
  // Opens the file, reads every object's values through the interface and
  // closes it again.
  void OpenAndRead(uint32_t flags) {
    uint64_t h = ZRF_FILE_NONE;
    const int32_t rc = ZrfFileOpenExU_NT(PathOf("f.zarf").c_str(), 4, flags, 4713, &h);
    CheckCode(rc);
    if (rc != 0) {
      EXPECT_EQ(h, ZRF_FILE_NONE);
      return;
    }
    ++opened_;
    uint32_t status = 0;
    CheckCode(ZrfFileBufRead_NT(0, &status, h));
    uint64_t obj = ZRF_OBJ_NONE;
    CheckCode(ZrfFileBufGetFirstObjId_NT(&obj, h));
    // The guard stops the walk after 100 objects, should a damaged file ever make the ids run in a
    // circle.
    for (int guard = 0; obj != ZRF_OBJ_NONE && guard < 100; ++guard) {
      ReadValues(h, obj);
      uint64_t next = ZRF_OBJ_NONE;
      CheckCode(ZrfFileBufGetNextObjId_NT(&next, h, obj));
      obj = next;
    }
    EXPECT_EQ(ZrfFileClose_NT(h), 0);
  }

  void ReadValues(uint64_t h, uint64_t obj) {
    uint32_t type = 0;
    if (ZrfObjRawGetType_NT(&type, h, obj) != 0 || type == 0) return;
    uint64_t count = kLimit;
    if (type == 32) {
      char** strings = nullptr;
      uint32_t* lengths = nullptr;
      const int32_t rc = ZrfObjRawGetStringU_NT(&strings, &lengths, 0, &count, h, obj, 1);
      CheckCode(rc);
      if (rc == 0 && strings != nullptr) {
        // count went in as the limit and now holds the number of strings returned; each is freed
        // on its own before the array that holds them.
        for (uint64_t i = 0; i < count; ++i) ZrfMemFree_NT(reinterpret_cast<void**>(&strings[i]));
      }
      ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
      ZrfMemFree_NT(reinterpret_cast<void**>(&lengths));
      return;
    }
    std::vector<uint8_t> values(kLimit * 16);
    CheckCode(ZrfObjRawGet_NT(values.data(), 0, &count, h, obj, 1));
  }

  static void CheckCode(int32_t rc) {
    EXPECT_NE(rc, ZRF_ERR_GENERIC);
  }

  static constexpr uint64_t kLimit = 256;
  int opened_ = 0;
};

TEST_F(LoaderFuzzTest, TheValidFileReadsBack) {
  Write("f.zarf", ValidFile());
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h), 0);
  EXPECT_EQ(ValuesOf(*ObjOf(h, "/'g'/'a'")), 9u);
  EXPECT_EQ(ValuesOf(*ObjOf(h, "/'g'/'s'")), 6u);
  EXPECT_EQ(ValuesOf(*ObjOf(h, "/'g'/'b'")), 2u);
}

TEST_F(LoaderFuzzTest, TruncatedCopiesOpenOrFailCleanly) {
  const Bytes valid = ValidFile();
  for (size_t length = 0; length < valid.size(); ++length) {
    SCOPED_TRACE(length);
    Write("f.zarf", Bytes(valid.begin(), valid.begin() + length));
    // Without this, the index file built for an earlier, shorter copy would be found beside the
    // new one.
    std::remove(PathOf("f.zarf_index").c_str());
    // Some copies rebuild their index file first.
    OpenAndRead(length % 4 == 0 ? 0 : ZRF_OPEN_FLAG_NO_INDEX_CREATE);
  }
  EXPECT_GT(opened_, 0);
}

TEST_F(LoaderFuzzTest, CopiesWithChangedBytesOpenOrFailCleanly) {
  const Bytes valid = ValidFile();
  for (size_t pos = 0; pos < valid.size(); ++pos) {
    for (int variant = 0; variant < 3; ++variant) {
      Bytes damaged = valid;
      if (variant == 0) damaged[pos] = 0xFF;
      if (variant == 1) damaged[pos] = 0x00;
      if (variant == 2) damaged[pos] ^= static_cast<uint8_t>(1u << (pos % 8));
      // Setting 0xFF or 0x00 changes nothing where the byte already has that value, so such copies
      // are skipped. The bit flip always changes the byte: position 10 flips bit 2.
      if (damaged == valid) continue;
      SCOPED_TRACE(testing::Message() << "byte " << pos << " variant " << variant);
      Write("f.zarf", damaged);
      std::remove(PathOf("f.zarf_index").c_str());
      // Some copies rebuild their index file first.
      OpenAndRead(variant == 0 ? 0 : ZRF_OPEN_FLAG_NO_INDEX_CREATE);
    }
  }
  EXPECT_GT(opened_, 0);
}

TEST_F(LoaderFuzzTest, ADamagedIndexFileIsRefusedOrIgnored) {
  const Bytes valid = ValidFile();
  const Bytes index = IndexFileOf(valid);
  for (size_t pos = 0; pos < index.size(); ++pos) {
    SCOPED_TRACE(pos);
    Bytes damaged = index;
    // The mask is not zero, so every pass really differs from the correct index and none needs
    // skipping.
    damaged[pos] ^= 0xA5;
    Write("f.zarf", valid);
    Write("f.zarf_index", damaged);
    OpenAndRead(0);
  }
  EXPECT_GT(opened_, 0);
}

}  // namespace
