// Renames through the reserved properties, as the writer carries them out.
#include "support/format_test_support.h"
#include "support/writer_test_support.h"

namespace {

class WriterRenameTest : public WriterTest {
 protected:
  // A file holding /'g'/'c' with 1, 2, 3, and a handle on it.
  uint64_t Written(uint32_t version) {
    const uint64_t h = Open("r.zarf", ZRF_OPEN_MODE_CREATE, version);
    SetI32(h, Channel(h), {1, 2, 3});
    EXPECT_EQ(ZrfFileBufFlush_NT(2, h), 0);
    return h;
  }

  int32_t SetString(uint64_t h, uint64_t id, const char* name, const char* value) {
    return ZrfPropSetU_NT(name, ZRF_TYPE_STRING, value, h, id);
  }

  // Asks what the file holds, not what the handle has buffered. While a rename is pending, the old
  // path is therefore still found and the new one is not.
  bool InFile(uint64_t h, const std::string& path) {
    zrfBool exists = 0;
    EXPECT_EQ(ZrfObjExistsU_NT(path.c_str(), h, &exists), 0);
    return exists != 0;
  }
};

TEST_F(WriterRenameTest, GroupRenameIsWrittenUnderTheOldPath) {
  struct Case {
    uint32_t version;
    const char* prop;
  };
  for (const Case& c : {Case{4713, "name"}, Case{4713, "KX_UpdateGroupName"},
                        Case{4712, "KX_UpdateGroupName"}}) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.prop);
    const uint64_t h = Written(c.version);
    // The size before the rename is also the offset at which the new segment will start.
    const size_t before = DataOf("r.zarf").size();
    const uint64_t g = Create(h, "/'g'");
    ASSERT_EQ(SetString(h, g, c.prop, "h"), 0);
    EXPECT_EQ(ZrfObjHasPathUpdate_NT(h, g), 0);
    EXPECT_TRUE(InFile(h, "/'g'/'c'"));
    ASSERT_EQ(ZrfFileBufFlush_NT(2, h), 0);

    // One entry: /'g', no data, the rename property.
    Bytes expected;
    zrfByteWriter w(expected, false);
    // One object is listed. Its path has 4 characters, a slash, two quotes and the letter, and
    // exactly one property follows.
    w.u32(1);
    w.u32(4);
    w.bytes("/'g'", 4);
    w.u32(IDX_NO_DATA);
    w.u32(1);
    // The reserved name is expected whichever property the test set: in a 4713 file, "name" is
    // turned into it on the way to disk.
    const Bytes prop = PropEntry("KX_UpdateGroupName", ZRF_TYPE_STRING, StringValue("h"));
    w.bytes(prop.data(), prop.size());
    const Bytes data = DataOf("r.zarf");
    // The exact size also proves that no raw data was written and that the channel got no entry of
    // its own.
    ASSERT_EQ(data.size(), before + LEAD_IN_SIZE + expected.size());
    EXPECT_EQ(Bytes(data.begin() + before + LEAD_IN_SIZE, data.end()), expected);

    EXPECT_FALSE(InFile(h, "/'g'"));
    EXPECT_TRUE(InFile(h, "/'h'"));
    // The channel moves along with its group, though the segment mentions the group alone.
    EXPECT_TRUE(InFile(h, "/'h'/'c'"));
    uint64_t prop_id = 0;
    // The reserved property is an instruction and is not kept as a property of the renamed group.
    // Looking it up succeeds but gives no id.
    ASSERT_EQ(ZrfPropGetIdByNameU_NT("KX_UpdateGroupName", &prop_id, h, Create(h, "/'h'")), 0);
    EXPECT_EQ(prop_id, ZRF_PROP_NONE);

    Close(h);
    // A fresh handle has to work out the new paths from the segments, which shows that the rename
    // does not depend on the state of the first handle.
    const uint64_t again = Open("r.zarf", ZRF_OPEN_MODE_OPEN, c.version);
    EXPECT_EQ(ReadI32(again, "/'h'/'c'"), (std::vector<int32_t>{1, 2, 3}));
    Close(again);
  }
}

TEST_F(WriterRenameTest, ChannelRenamesAndMoves) {
  struct Case {
    const char* prop;
    const char* value;
    const char* newPath;
  };
  // The first two properties replace the last part of the path. The group property, set on a
  // channel, replaces the first part and so moves the channel to group x, which the test never
  // creates itself.
  for (const Case& c : {Case{"name", "d", "/'g'/'d'"}, Case{"KX_UpdateChannelName", "d", "/'g'/'d'"},
                        Case{"KX_UpdateGroupName", "x", "/'x'/'c'"}}) {
    SCOPED_TRACE(c.prop);
    const uint64_t h = Written(4713);
    const uint64_t ch = Create(h, "/'g'/'c'");
    ASSERT_EQ(SetString(h, ch, c.prop, c.value), 0);
    // The handle sees the new path at once, the file after the flush.
    uint64_t same = ZRF_OBJ_NONE;
    ASSERT_EQ(ZrfObjCreateOrGetU_NT(c.newPath, h, &same), 0);
    // Getting the same id back proves that the new path leads to the renamed object. A newly
    // created object would have had another id.
    EXPECT_EQ(same, ch);
    EXPECT_FALSE(InFile(h, c.newPath));
    ASSERT_EQ(ZrfFileBufFlush_NT(2, h), 0);
    EXPECT_TRUE(InFile(h, c.newPath));
    EXPECT_FALSE(InFile(h, "/'g'/'c'"));

    Close(h);
    const uint64_t again = Open("r.zarf", ZRF_OPEN_MODE_OPEN);
    EXPECT_EQ(ReadI32(again, c.newPath), (std::vector<int32_t>{1, 2, 3}));
    Close(again);
  }
}

TEST_F(WriterRenameTest, RefusedRenamesChangeNothing) {
  const uint64_t h = Written(4713);
  Create(h, "/'g'/'other'");
  // The second channel has to be in the file before the rename is tried, so that the clash is with
  // a written object.
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);

  const uint64_t ch = Create(h, "/'g'/'c'");
  EXPECT_EQ(SetString(h, ch, "name", "other"), ZRF_ERR_OBJECT_EXISTS);
  EXPECT_EQ(ZrfObjHasPathUpdate_NT(h, ch), -1);
  EXPECT_EQ(SetString(h, ch, "name", "c"), 0);  // the same name: nothing to do
  EXPECT_EQ(ZrfObjHasPathUpdate_NT(h, ch), -1);

  // While another handle of the file is writing.
  const uint64_t writer = Open("r.zarf", ZRF_OPEN_MODE_OPEN);
  SetI32(writer, Create(writer, "/'g'/'c'"), {4});
  EXPECT_EQ(SetString(h, ch, "name", "d"), ZRF_ERR_WRITE_PENDING);
  EXPECT_EQ(ZrfObjHasPathUpdate_NT(h, ch), -1);
}

TEST_F(WriterRenameTest, PendingRenameGuardsItsPaths) {
  const uint64_t h = Written(4713);
  const uint64_t other = Open("r.zarf", ZRF_OPEN_MODE_OPEN);
  ASSERT_EQ(SetString(h, Create(h, "/'g'"), "name", "h"), 0);

  uint64_t id = ZRF_OBJ_NONE;
  // The old path is not free again until the rename is written.
  EXPECT_EQ(ZrfObjCreateU_NT("/'g'", h, &id), ZRF_ERR_OBJECT_EXISTS);
  // The path has nothing to do with the rename, yet the other handle is refused: a pending rename
  // blocks new objects on it for the whole file.
  EXPECT_EQ(ZrfObjCreateOrGetU_NT("/'k'", other, &id), ZRF_ERR_RENAME_PENDING);
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  EXPECT_EQ(ZrfObjCreateOrGetU_NT("/'k'", other, &id), 0);
  // Once the rename is written, the old path is free and can be given to a new group.
  EXPECT_EQ(ZrfObjCreateU_NT("/'g'", h, &id), 0);
}

}  // namespace
