// Short sequences of writer calls that once lost values, made a file
// unopenable or left a handle stuck. Each file is read back from a fresh
// open (another file object) after the writing handles are closed.
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "support/writer_test_support.h"

namespace {

// An interleaved chunk of a (int32), b (float64) and c (int32).
Bytes Chunk(int32_t a, double b, int32_t c) {
  Bytes out(16);
  std::memcpy(out.data(), &a, 4);
  std::memcpy(out.data() + 4, &b, 8);
  std::memcpy(out.data() + 12, &c, 4);
  return out;
}

// Three channels filled by interleaved blocks: int32, float64, int32.
const char* const kRowPaths[] = {"/'g'/'a'", "/'g'/'b'", "/'g'/'c'"};
const uint32_t kRowTypes[] = {ZRF_TYPE_I32, ZRF_TYPE_F64, ZRF_TYPE_I32};

class WriterSequence : public WriterTest {
 protected:
  // A read-only handle of the file as it is on disk now.
  uint64_t Reopen(const std::string& name) {
    uint64_t h = ZRF_FILE_NONE;
    EXPECT_EQ(ZrfFileOpenExU_NT(PathOf(name).c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &h), 0);
    open_.push_back(h);
    uint32_t status = 0;
    EXPECT_EQ(ZrfFileBufRead_NT(0, &status, h), 0);
    return h;
  }

  template <typename T>
  std::vector<T> Values(uint64_t h, const std::string& path) {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(ZrfFileBufGetObjIdFromPathU_NT(path.c_str(), h, &id), 0) << path;
    if (id == ZRF_OBJ_NONE) return {};
    std::vector<T> out(64);
    uint64_t count = out.size();
    EXPECT_EQ(ZrfObjRawGet_NT(out.data(), 0, &count, h, id, 1), 0) << path;
    out.resize(count);
    return out;
  }

  // Interleaved layouts of one value per chunk for the three row channels.
  void DeclareRows(uint64_t h) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ZrfObjSetIdx_NT(kRowTypes[i], 0, 1, 1, 1, h, Create(h, kRowPaths[i])), 0);
  }

  // Declares the row channels and writes Chunk(1, 1.5, 2), then Chunk(3,
  // 3.5, 4) as a block that extends the first one's segment.
  void WriteTwoBlocks(uint64_t h) {
    Create(h, "/'g'");
    DeclareRows(h);
    for (const Bytes& block : {Chunk(1, 1.5, 2), Chunk(3, 3.5, 4)}) {
      ASSERT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_U8, block.size(), block.data(), h, 1), 0);
      ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
    }
  }

  // The row channels hold the two chunks Chunk(1, 1.5, 2), Chunk(3, 3.5, 4).
  void ExpectTwoRows(uint64_t r) {
    EXPECT_EQ((std::vector<int32_t>{1, 3}), Values<int32_t>(r, kRowPaths[0]));
    EXPECT_EQ((std::vector<double>{1.5, 3.5}), Values<double>(r, kRowPaths[1]));
    EXPECT_EQ((std::vector<int32_t>{2, 4}), Values<int32_t>(r, kRowPaths[2]));
  }
};



// A block appended to an interleaved segment without a new lead-in keeps
// that segment's channel list: a later segment that lists only some of the
// channels must start a new list.
TEST_F(WriterSequence, ValuesAfterABlockOnlyAppendReadBack) {
  const uint64_t h = Open("f.zarf");
  WriteTwoBlocks(h);
  const int32_t more[] = {42, 43, 44};
  const double one = -1.0;
  ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_I32, 3, more, h, Create(h, kRowPaths[0])), 0);
  ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_F64, 1, &one, h, Create(h, kRowPaths[1])), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, h), 0);
  Close(h);

  const uint64_t r = Reopen("f.zarf");
  EXPECT_EQ((std::vector<int32_t>{1, 3, 42, 43, 44}), Values<int32_t>(r, kRowPaths[0]));
  EXPECT_EQ((std::vector<double>{1.5, 3.5, -1.0}), Values<double>(r, kRowPaths[1]));
  EXPECT_EQ((std::vector<int32_t>{2, 4}), Values<int32_t>(r, kRowPaths[2]));
}

// Two handles append values of two types to one new channel: the second
// flush is refused before it writes anything, and hands nothing over.
TEST_F(WriterSequence, AFlushRefusedForAnotherTypeLeavesTheFileAsItWas) {
  const uint64_t w = Open("f.zarf");
  const uint64_t w2 = Open("f.zarf", ZRF_OPEN_MODE_OPEN_OR_CREATE);
  const int32_t other[] = {7, 8};
  SetI32(w2, Channel(w2, "g", "x"), {5, 6});
  const uint16_t narrow[] = {1, 2};
  ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_U16, 2, narrow, w2, Create(w2, "/'g'/'c'")), 0);
  const std::complex<float> wide[] = {{1.0f, -1.0f}};
  ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_COMPLEX64, 1, wide, w, Channel(w)), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, w), 0);
  const Bytes before = DataOf("f.zarf");
  const Bytes indexBefore = IndexOf("f.zarf");

  EXPECT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, w2), ZRF_ERR_TYPE_MISMATCH);
  EXPECT_EQ(DataOf("f.zarf"), before);
  EXPECT_EQ(IndexOf("f.zarf"), indexBefore);
  const zrfObjLookUp& model = zrfRegistry().Find(w)->file->model;
  const uint64_t x = model.FindId("/'g'/'x'");
  if (x != zrfObjLookUp::npos) {
    EXPECT_EQ(model.ById(x).LastIdx(), nullptr) << "the refused flush handed values over";
  }
  // The other handle goes on writing; a clear drops the values that can no
  // longer be written, and the refused handle goes on too.
  ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_I32, 2, other, w, Channel(w, "g", "x")), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, w), 0);
  ASSERT_EQ(ZrfFileBufClear_NT(w2), 0);
  SetI32(w2, Create(w2, "/'g'/'x'"), {9});
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, w2), 0);
  Close(w2);
  Close(w);

  const uint64_t r = Reopen("f.zarf");
  EXPECT_EQ((std::vector<std::complex<float>>{wide[0]}), Values<std::complex<float>>(r, "/'g'/'c'"));
  EXPECT_EQ((std::vector<int32_t>{7, 8, 9}), Values<int32_t>(r, "/'g'/'x'"));
}

// A group rename that would move a channel of the file onto a channel the
// handle created is refused when it is asked for; the handle goes on.
TEST_F(WriterSequence, AGroupRenameOntoAPathInUseIsRefusedAtOnce) {
  const uint64_t h = Open("f.zarf");
  SetI32(h, Channel(h, "grp", "\xC3\x9F" "1"), {1});
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, h), 0);
  SetI32(h, Create(h, "/' g\xC3\xBC'/'\xC3\x9F" "1'"), {2});
  EXPECT_EQ(ZrfPropSetU_NT("KX_UpdateGroupName", ZRF_TYPE_STRING, " g\xC3\xBC", h, Create(h, "/'grp'")),
            ZRF_ERR_OBJECT_EXISTS);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, h), 0);
  Close(h);

  const uint64_t r = Reopen("f.zarf");
  EXPECT_EQ((std::vector<int32_t>{1}), Values<int32_t>(r, "/'grp'/'\xC3\x9F" "1'"));
  EXPECT_EQ((std::vector<int32_t>{2}), Values<int32_t>(r, "/' g\xC3\xBC'/'\xC3\x9F" "1'"));
}

// Another handle renames a channel this handle holds values for: the handle
// follows the rename, so that the channel's new path gives the same object
// and one segment never lists a path twice.
TEST_F(WriterSequence, AHandleFollowsARenameWrittenByAnother) {
  const uint64_t w = Open("f.zarf");
  const double values[] = {1.0, 2.0, 3.0};
  ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_F64, 3, values, w, Channel(w)), 0);
  const uint64_t w2 = Open("f.zarf", ZRF_OPEN_MODE_OPEN_OR_CREATE);
  ASSERT_EQ(ZrfFileBufClear_NT(w), 0);
  ASSERT_EQ(ZrfPropSetU_NT("KX_UpdateChannelName", ZRF_TYPE_STRING, "d", w2, Create(w2, "/'g'/'c'")), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, w2), 0);
  ASSERT_EQ(ZrfPropSetU_NT("unit_string", ZRF_TYPE_STRING, "V", w, Create(w, "/'g'/'d'")), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, w), 0);
  Close(w2);
  Close(w);

  const uint64_t r = Reopen("f.zarf");
  EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0}), Values<double>(r, "/'g'/'d'"));
  uint64_t id = ZRF_OBJ_NONE;
  ASSERT_EQ(ZrfFileBufGetObjIdFromPathU_NT("/'g'/'c'", r, &id), 0);
  EXPECT_EQ(id, ZRF_OBJ_NONE);
}

// A forced flush that finds nothing to write still resets the buffer: the
// clean object leaves the view, and creating it again succeeds.
TEST_F(WriterSequence, AForcedFlushWithNothingToWriteResetsTheBuffer) {
  const uint64_t h = Open("f.zarf", ZRF_OPEN_MODE_CREATE, ZRF_FORMAT_VERSION_4712);
  ASSERT_EQ(ZrfPropSetU_NT("author", ZRF_TYPE_STRING, "me", h, Create(h, "/")), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK_ALT, h), 0);
  const Bytes written = DataOf("f.zarf");
  uint64_t root = ZRF_OBJ_NONE;
  ASSERT_EQ(ZrfObjCreateU_NT("/", h, &root), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
  EXPECT_EQ(ZrfObjCreateU_NT("/", h, &root), 0);
  EXPECT_EQ(DataOf("f.zarf"), written);
}

// Values appended to a channel and an interleaved block never share a
// segment: the block's list would hold the appended channel's index. What
// comes second is refused; what was accepted reads back.
TEST_F(WriterSequence, AppendedValuesAndAnInterleavedBlockDoNotMix) {
  for (const bool blockFirst : {false, true}) {
    SCOPED_TRACE(blockFirst ? "block first" : "values first");
    const std::string name = blockFirst ? "b.zarf" : "v.zarf";
    const uint64_t h = Open(name);
    const uint64_t c = Channel(h, "g", "c");
    const uint64_t a = Create(h, "/'g'/'a'");
    const int32_t row[] = {7};
    const int32_t value = 5;
    if (blockFirst) {
      ASSERT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 1, 1, h, a), 0);
      ASSERT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_I32, sizeof row, row, h, 1), 0);
      EXPECT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_I32, 1, &value, h, c), ZRF_ERR_SGMT_STATE);
    } else {
      ASSERT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_I32, 1, &value, h, c), 0);
      EXPECT_EQ(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 1, 1, h, a), ZRF_ERR_SGMT_STATE);
      EXPECT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_I32, sizeof row, row, h, 1), ZRF_ERR_SGMT_STATE);
    }
    ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, h), 0);
    Close(h);

    const uint64_t r = Reopen(name);
    EXPECT_EQ(blockFirst ? std::vector<int32_t>{7} : std::vector<int32_t>{}, Values<int32_t>(r, "/'g'/'a'"));
    EXPECT_EQ(blockFirst ? std::vector<int32_t>{} : std::vector<int32_t>{5}, Values<int32_t>(r, "/'g'/'c'"));
  }
}

// A block appended to the last segment's list while the same flush writes
// a property, of another object or of a channel of that list: the property
// takes a new lead-in, the list goes on, and the block belongs to it.
TEST_F(WriterSequence, ABlockOnlyAppendBesideAPropertyKeepsItsList) {
  for (const char* propertyOn : {"/'h'/'other'", "/'g'/'b'"}) {
    SCOPED_TRACE(propertyOn);
    const uint64_t h = Open("f.zarf");
    Create(h, "/'g'");
    DeclareRows(h);
    const Bytes first = Chunk(1, 1.5, 2), second = Chunk(3, 3.5, 4);
    ASSERT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_U8, first.size(), first.data(), h, 1), 0);
    ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
    const int32_t p = 9;
    ASSERT_EQ(ZrfPropSetU_NT("p", ZRF_TYPE_I32, &p, h, Create(h, propertyOn)), 0);
    ASSERT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_U8, second.size(), second.data(), h, 1), 0);
    ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, h), 0);
    Close(h);

    const uint64_t r = Reopen("f.zarf");
    ExpectTwoRows(r);
    Close(r);
  }
}

// A block without declared layouts after a segment that was not a block
// would belong to no channel: its flush is refused and writes nothing.
TEST_F(WriterSequence, ABlockWithoutAListIsRefused) {
  const uint64_t h = Open("f.zarf");
  SetI32(h, Channel(h), {1});
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, h), 0);
  const Bytes before = DataOf("f.zarf");
  const Bytes block = Chunk(3, 3.5, 4);
  ASSERT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_U8, block.size(), block.data(), h, 1), 0);
  EXPECT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, h), ZRF_ERR_SGMT_STATE);
  EXPECT_EQ(DataOf("f.zarf"), before);
  // Cleared, the handle goes on.
  ASSERT_EQ(ZrfFileBufClear_NT(h), 0);
  SetI32(h, Create(h, "/'g'/'c'"), {2});
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, h), 0);
  Close(h);
  EXPECT_EQ((std::vector<int32_t>{1, 2}), Values<int32_t>(Reopen("f.zarf"), "/'g'/'c'"));
}
// A block appended to the last segment reaches the readers of the open
// file at once, as it reaches those of the file reopened.
TEST_F(WriterSequence, ABlockOnlyAppendReachesReadersOfTheOpenFile) {
  const uint64_t h = Open("f.zarf");
  WriteTwoBlocks(h);
  const uint64_t r = Reopen("f.zarf");  // joins the open file
  ExpectTwoRows(r);
}

// A channel that the block's segment named only for a property is not in
// that segment's list: a later block that extends the list leaves it out.
TEST_F(WriterSequence, ABlockOnlyAppendLeavesOutAChannelNamedOnlyForAProperty) {
  const uint64_t h = Open("f.zarf");
  SetI32(h, Channel(h, "h", "x"), {5});
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
  const int32_t p = 9;
  ASSERT_EQ(ZrfPropSetU_NT("p", ZRF_TYPE_I32, &p, h, Create(h, "/'h'/'x'")), 0);
  DeclareRows(h);
  const Bytes first = Chunk(1, 1.5, 2), second = Chunk(3, 3.5, 4);
  ASSERT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_U8, first.size(), first.data(), h, 1), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
  ASSERT_EQ(ZrfPropSetU_NT("q", ZRF_TYPE_I32, &p, h, Create(h, "/'h'/'x'")), 0);
  ASSERT_EQ(ZrfSgmtRawSet_NT(ZRF_TYPE_U8, second.size(), second.data(), h, 1), 0);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, h), 0);
  Close(h);

  const uint64_t r = Reopen("f.zarf");
  EXPECT_EQ((std::vector<int32_t>{5}), Values<int32_t>(r, "/'h'/'x'"));
  ExpectTwoRows(r);
}

// A big-endian file takes an interleaved block of mixed widths value by
// value, each over its own width, also when the block extends the list.
TEST_F(WriterSequence, ABigEndianBlockOfMixedWidthsReadsBack) {
  const uint64_t h = Open("f.zarf", ZRF_OPEN_MODE_CREATE, ZRF_FORMAT_VERSION_4713, ZRF_OPEN_FLAG_BIG_ENDIAN);
  WriteTwoBlocks(h);
  Close(h);

  const uint64_t r = Reopen("f.zarf");
  ExpectTwoRows(r);
}

}  // namespace
