// Rewriting a file in the other format version.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/zrfFormatConstants.h"
#include "support/maint_test_support.h"

namespace {

// Converts run.zarf in place between versions 4712 and 4713 and compares snapshots taken before
// and after. The main difference under test is the "name" property: 4712 gives one to groups and
// channels, and going to 4713 either renames the channels after it or, when a replacement name is
// passed, renames the property. Requests that change nothing or fail must leave the data file as
// it was.
class ConvertTest : public MaintTest {
 protected:
  int32_t Convert(uint32_t target, const char* name = nullptr) {
    return ZrfFileFormatConvertU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str(), target, name);
  }
  uint32_t VersionOf(const std::string& name) {
    uint32_t version = 0;
    EXPECT_EQ(ZrfFileVersionGetU_NT(PathOf(name).c_str(), &version), 0);
    return version;
  }
  // Builds the expected bytes of one string property: name length, name, type, value length,
  // value. For "name" and "run" that is 4 + 4 + 4 + 4 + 3 = 19 bytes.
  static Bytes StringRecord(const std::string& name, const std::string& value) {
    Bytes out;
    zrfByteWriter w(out, false);
    w.u32(static_cast<uint32_t>(name.size()));
    w.bytes(name.data(), name.size());
    w.u32(ZRF_TYPE_STRING);
    w.u32(static_cast<uint32_t>(value.size()));
    w.bytes(value.data(), value.size());
    return out;
  }
  static std::string LastName(const std::string& path) {
    // For /'g1'/'c0' the last "/'" is at 5, so two characters are taken from 7, giving c0. The
    // root path has no such mark and must not be passed in.
    const size_t open = path.rfind("/'");
    return path.substr(open + 2, path.size() - open - 3);
  }
};

TEST_F(ConvertTest, RoundTripKeepsEveryValueAndProperty) {
  WriteRecipe("run.zarf", {2, 200, false, 4713});
  const MaintSnapshot original = Snapshot("run.zarf");

  ASSERT_EQ(Convert(ZRF_FORMAT_VERSION_4712), 0);
  EXPECT_EQ(VersionOf("run.zarf"), 4712u);
  const MaintSnapshot old = Snapshot("run.zarf");
  // The order has to match before the loop runs, because at() throws for a path that is absent.
  ASSERT_EQ(old.order, original.order);
  for (const std::string& path : original.order) {
    MaintObject expected = original.objects.at(path);
    // Groups and channels name themselves in a property.
    if (path != "/") expected.props.emplace_back("name", StringRecord("name", LastName(path)));
    EXPECT_TRUE(old.objects.at(path) == expected) << path;
  }

  ASSERT_EQ(Convert(ZRF_FORMAT_VERSION_4713), 0);
  EXPECT_EQ(VersionOf("run.zarf"), 4713u);
  const MaintSnapshot back = Snapshot("run.zarf");
  ASSERT_EQ(back.order, original.order);
  for (const std::string& path : original.order) {
    MaintObject expected = original.objects.at(path);
    // Channels drop the property again; groups keep it.
    if (path == "/'g1'" || path == "/'g2'") expected.props.emplace_back("name", StringRecord("name", LastName(path)));
    EXPECT_TRUE(back.objects.at(path) == expected) << path;
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"run.zarf", "run.zarf_index"}));
}

TEST_F(ConvertTest, BigEndianFileBecomesLittleEndianIn4712) {
  WriteRecipe("run.zarf", {1, 100, true, 4713});
  const MaintSnapshot before = Snapshot("run.zarf");
  ASSERT_EQ(Convert(ZRF_FORMAT_VERSION_4712), 0);
  const Bytes data = Read("run.zarf");
  ASSERT_GE(data.size(), LEAD_IN_SIZE);
  EXPECT_EQ(data[4] & TOC_BIG_ENDIAN, 0);
  const MaintSnapshot after = Snapshot("run.zarf");
  // Only values and strings are compared, since the conversion adds name properties that the
  // original lacks.
  for (const std::string& path : before.order) {
    EXPECT_EQ(after.objects.at(path).values, before.objects.at(path).values) << path;
    EXPECT_EQ(after.objects.at(path).strings, before.objects.at(path).strings) << path;
  }
}

TEST_F(ConvertTest, NameProperties) {
  // A 4712 file whose channel 'a' calls itself "b", while a channel 'b'
  // exists, and whose channel 'c' calls itself "renamed".
  uint64_t h = ZRF_FILE_NONE;
  ASSERT_EQ(Open("run.zarf", ZRF_OPEN_MODE_CREATE, &h, 0, 4712), 0);
  Create(h, "/'g'");
  struct {
    const char* path;
    const char* name;
    int32_t value;
  } channels[] = {{"/'g'/'a'", "b", 1}, {"/'g'/'b'", "b", 2}, {"/'g'/'c'", "renamed", 3}};
  for (const auto& c : channels) {
    const uint64_t id = Create(h, c.path);
    SetString(h, id, "name", c.name);
    // The values 1, 2 and 3 identify the channels once their paths have changed.
    SetRaw(h, id, ZRF_TYPE_I32, std::vector<int32_t>{c.value});
  }
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
  ASSERT_EQ(Close(h), 0);
  // The first conversion overwrites the file, so the 4712 bytes are kept to start the second one
  // from the same state.
  const Bytes source = Read("run.zarf");

  // With a replacement the property is renamed and nothing moves.
  ASSERT_EQ(Convert(ZRF_FORMAT_VERSION_4713, "old_name"), 0);
  MaintSnapshot s = Snapshot("run.zarf");
  EXPECT_EQ(s.order, (std::vector<std::string>{"/'g'", "/'g'/'a'", "/'g'/'b'", "/'g'/'c'", "/"}));
  EXPECT_EQ(s.objects.at("/'g'/'a'").props.back(), std::make_pair(std::string("old_name"), StringRecord("old_name", "b")));
  // The file object, new to the file, is named after it.
  EXPECT_EQ(s.objects.at("/").props, (std::vector<std::pair<std::string, Bytes>>{{"name", StringRecord("name", "run")}}));

  // Without one the channels take their names; a taken name gets a number.
  Write("run.zarf", source);
  // The index file left by the first conversion describes the converted data, not the bytes just
  // restored.
  std::remove(PathOf("run.zarf_index").c_str());
  ASSERT_EQ(Convert(ZRF_FORMAT_VERSION_4713), 0);
  s = Snapshot("run.zarf");
  // Channel 'a' wants "b", which is taken, and becomes 'b 1'; 'c' becomes 'renamed'. Each keeps
  // its place in the order.
  EXPECT_EQ(s.order, (std::vector<std::string>{"/'g'", "/'g'/'b 1'", "/'g'/'b'", "/'g'/'renamed'", "/"}));
  const std::pair<const char*, int32_t> values[] = {{"/'g'/'b 1'", 1}, {"/'g'/'b'", 2}, {"/'g'/'renamed'", 3}};
  for (const auto& v : values) {
    EXPECT_EQ(s.objects.at(v.first).values, I32s({v.second})) << v.first;
    EXPECT_TRUE(s.objects.at(v.first).props.empty()) << v.first;
  }
}

// A replacement name renames the property where it stands, as a type change
// would keep it there.
TEST_F(ConvertTest, AReplacementNameKeepsThePropertysPlace) {
  uint64_t h = ZRF_FILE_NONE;
  ASSERT_EQ(Open("run.zarf", ZRF_OPEN_MODE_CREATE, &h, 0, 4712), 0);
  const uint64_t group = Create(h, "/'g'");
  SetString(h, group, "name", "x");
  SetString(h, group, "gp", "1");
  SetRaw(h, Create(h, "/'g'/'c'"), ZRF_TYPE_I32, std::vector<int32_t>{1});
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
  ASSERT_EQ(Close(h), 0);

  ASSERT_EQ(Convert(ZRF_FORMAT_VERSION_4713, "orig_name"), 0);
  EXPECT_EQ(Snapshot("run.zarf").objects.at("/'g'").props,
            (std::vector<std::pair<std::string, Bytes>>{{"orig_name", StringRecord("orig_name", "x")},
                                                        {"gp", StringRecord("gp", "1")}}));
}

TEST_F(ConvertTest, SameVersionAndBadTargetLeaveTheFile) {
  WriteRecipe("run.zarf", {1, 20, false, 4713});
  // Called for its side effect: the index file read below exists once the snapshot has been taken.
  Snapshot("run.zarf");
  const Bytes data = Read("run.zarf");
  const Bytes index = Read("run.zarf_index");
  struct {
    uint32_t target;
    int32_t code;
  } cases[] = {{4713, 0}, {4714, ZRF_ERR_VERSION_TOO_NEW}, {0, ZRF_ERR_VERSION_TOO_NEW}};
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.target), c.code) << c.target;
    EXPECT_EQ(Read("run.zarf"), data);
    EXPECT_EQ(Read("run.zarf_index"), index);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"run.zarf", "run.zarf_index"}));
  }
  uint64_t h = ZRF_FILE_NONE;
  // This comes last because the open handle makes a conversion fail with the in-use error.
  ASSERT_EQ(Open("run.zarf", ZRF_OPEN_MODE_READ_ONLY, &h), 0);
  EXPECT_EQ(Convert(4712), ZRF_ERR_FILE_IN_USE);
  EXPECT_EQ(Read("run.zarf"), data);
}

}  // namespace
