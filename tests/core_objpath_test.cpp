/*
 * Checks the translation between object names and object paths, in both directions. A path is a
 * slash followed by quoted names joined by slashes, and an apostrophe inside a name is doubled.
 * The exported functions return error codes and allocate the strings they hand out, which Take
 * copies and frees, while the internal level helper raises instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "format/zrfObjPath.h"
#include "support/error_code_test_support.h"
#include "zarf.h"

namespace {

// ZrfMemFree wants the address of a void pointer, so a local copy is passed and the caller's own
// pointer is left dangling. A null result becomes visible text, so it shows up as a mismatch.
std::string Take(char* p) {
  std::string s = p ? p : "<null>";
  void* v = p;
  ZrfMemFree(&v);
  return s;
}

TEST(ObjPath, BuildsFileGroupAndChannelPaths) {
  struct Case {
    const char* group;
    const char* channel;
    const char* path;
  };
  // A null name and an empty one both mean that the level is absent: no channel gives a group
  // path, and neither name gives the file path "/".
  const Case cases[] = {{"a'b", "c", "/'a''b'/'c'"}, {"g", nullptr, "/'g'"}, {"g", "", "/'g'"},
                        {nullptr, nullptr, "/"},     {"", "", "/"},         {"x/y", "z", "/'x/y'/'z'"}};
  for (const Case& c : cases) {
    char* path = nullptr;
    ASSERT_EQ(ZrfCreateObjPathU_NT(&path, c.group, c.channel), 0);
    EXPECT_EQ(Take(path), c.path);
    ASSERT_EQ(ZrfCreateObjPathA_NT(&path, c.group, c.channel), 0);
    EXPECT_EQ(Take(path), c.path);
  }
}

TEST(ObjPath, ChannelWithoutGroupFails) {
  char* path = nullptr;
  EXPECT_EQ(ZrfCreateObjPathU_NT(&path, nullptr, "c"), ZRF_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(ZrfCreateObjPathU_NT(&path, "", "c"), ZRF_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(ZrfCreateObjPathU_NT(nullptr, "g", "c"), ZRF_ERR_INVALID_ARGUMENT);
  char buffer[32];
  EXPECT_EQ(ZrfCreateObjPathEx_NT(buffer, nullptr, 0, "c", 1), ZRF_ERR_INVALID_ARGUMENT);
  // The given length is 2, but the name is cut at its leading zero byte. That leaves an empty
  // group beside a channel, which is refused.
  EXPECT_EQ(ZrfCreateObjPathEx_NT(buffer, "\0x", 2, "c", 1), ZRF_ERR_INVALID_ARGUMENT);
  // None of the failed calls touched the output pointer.
  EXPECT_EQ(path, nullptr);
}

TEST(ObjPath, ExCutsLengthsAtZeroAndStaysInTheWorstCaseSize) {
  char buffer[32];
  // The length 10 exceeds the text, so copying stops at the terminator. The null channel counts as
  // absent despite its length of 5.
  ASSERT_EQ(ZrfCreateObjPathEx_NT(buffer, "abc", 10, nullptr, 5), 0);
  EXPECT_STREQ(buffer, "/'abc'");
  ASSERT_EQ(ZrfCreateObjPathEx_NT(buffer, "abc", 2, "xyz", 3), 0);
  EXPECT_STREQ(buffer, "/'ab'/'xyz'");

  // Every byte an apostrophe fills the documented size exactly.
  const size_t need = zrfObjPathCapacity(2, 1);
  // Each name needs twice its length plus three bytes for the slash and quotes: 7 + 5, and one
  // more for the terminator, makes 13. The four extra bytes reveal a write past that size.
  std::vector<char> out(need + 4, '\x55');
  ASSERT_EQ(ZrfCreateObjPathEx_NT(out.data(), "''", 2, "'", 1), 0);
  EXPECT_EQ(std::string(out.data()), "/''''''/''''");
  EXPECT_EQ(std::strlen(out.data()) + 1, need);
  for (size_t i = need; i < out.size(); ++i) EXPECT_EQ(out[i], '\x55');
}

TEST(ObjPath, SplitsWhatItBuilds) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"g", "c"}, {"a'b", "c"}, {"x/y", "'/'"}, {"''", "it's"}, {"a/'b'/c", "d e"}, {"g", ""}};
  for (const auto& [group, channel] : names) {
    char* path = nullptr;
    ASSERT_EQ(ZrfCreateObjPathU_NT(&path, group.c_str(), channel.c_str()), 0);
    char* g = nullptr;
    char* c = nullptr;
    ASSERT_EQ(ZrfGroupNameFromObjPathU_NT(&g, path), 0) << path;
    ASSERT_EQ(ZrfChannelNameFromObjPathA_NT(&c, path), 0) << path;
    // Freeing the path before the names are compared requires them to be copies and not pointers
    // into it.
    Take(path);
    EXPECT_EQ(Take(g), group);
    EXPECT_EQ(Take(c), channel);
  }
}

TEST(ObjPath, NamesOfFileAndGroupPathsAreEmpty) {
  struct Case {
    const char* path;
    const char* group;
    const char* channel;
  };
  // The last path lacks its closing quote and is still accepted, with the name running to the end
  // of the text.
  const Case cases[] = {{"/", "", ""}, {"/'g'", "g", ""}, {"/'g'/'c'", "g", "c"}, {"/'abc", "abc", ""}};
  for (const Case& c : cases) {
    char* g = nullptr;
    char* ch = nullptr;
    ASSERT_EQ(ZrfGroupNameFromObjPathA_NT(&g, c.path), 0);
    ASSERT_EQ(ZrfChannelNameFromObjPathU_NT(&ch, c.path), 0);
    EXPECT_EQ(Take(g), c.group) << c.path;
    EXPECT_EQ(Take(ch), c.channel) << c.path;
  }
}

TEST(ObjPath, MalformedPathsFail) {
  // In the first path the single apostrophe after a closes the name, and the b that follows is
  // neither a slash nor the end.
  for (const char* bad : {"/'a'b'", "x", "/'g'/'c'x", ""}) {
    char* name = nullptr;
    const int32_t group = ZrfGroupNameFromObjPathU_NT(&name, bad);
    if (name) Take(name);
    name = nullptr;
    const int32_t channel = ZrfChannelNameFromObjPathU_NT(&name, bad);
    if (name) Take(name);
    EXPECT_EQ(channel, ZRF_ERR_INVALID_OBJECT) << bad;
    // "/'g'/'c'x" has a sound group; only its channel is malformed.
    if (std::string(bad) != "/'g'/'c'x") {
      EXPECT_EQ(group, ZRF_ERR_INVALID_OBJECT) << bad;
    }
  }
  char* name = nullptr;
  EXPECT_EQ(ZrfGroupNameFromObjPathU_NT(nullptr, "/"), ZRF_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(ZrfChannelNameFromObjPathU_NT(&name, nullptr), ZRF_ERR_INVALID_ARGUMENT);
}

TEST(ObjPath, LevelFollowsTheChannelName) {
  EXPECT_EQ(zrfObjLevel("/"), 0);
  EXPECT_EQ(zrfObjLevel("/'g'"), 1);
  EXPECT_EQ(zrfObjLevel("/'g'/'c'"), 2);
  // An empty channel name does not count as a channel, so the level stays that of a group.
  EXPECT_EQ(zrfObjLevel("/'g'/''"), 1);
  EXPECT_EQ(CodeOf([] { zrfObjLevel("/'a'b'"); }), ZRF_ERR_INVALID_OBJECT);
  EXPECT_EQ(CodeOf([] { zrfObjLevel("x"); }), ZRF_ERR_INVALID_OBJECT);
}

TEST(ObjPath, RenameHelpersAndDepth) {
  EXPECT_EQ(zrfPathWithChannelName("/'g'/'c'", "d'"), "/'g'/'d'''");
  EXPECT_EQ(zrfPathInGroup("/'g'/'c'", "h/i"), "/'h/i'/'c'");
  // A group path has no channel to carry over, so only the group name is replaced.
  EXPECT_EQ(zrfPathInGroup("/'g'", "h"), "/'h'");
  EXPECT_TRUE(zrfPathHasThirdComponent("/'g'/'c'/'d'"));
  EXPECT_FALSE(zrfPathHasThirdComponent("/'g'/'c'"));
  // The third component is present but empty, which counts as having none.
  EXPECT_FALSE(zrfPathHasThirdComponent("/'g'/'c'/''"));
  EXPECT_FALSE(zrfPathHasThirdComponent("/"));
}

}  // namespace
