// zarf delete names the group or channel that a file does not hold, and
// says before it rewrites the file which channels lose all of their values.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "support/io_test_support.h"
#include "zarf.h"

namespace {

// Writes a small recording through the library, runs `zarf delete` on it once for each row of a
// table, and compares exit status, messages and, for a refusal, the file's bytes. TwoChannels is
// called anew for every row, because a delete that succeeds rewrites the file and the next row's
// counts depend on the full ten and four values. The library handle is closed before the tool
// opens the file.
class ZarfDelete : public IoTempDirTest {
 protected:
  // Group g with channels a (10 values) and b (4 values).
  std::string TwoChannels() {
    const std::string path = PathOf("two.zarf");
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
    const std::vector<int32_t> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(0, ZrfObjCreateOrGetU_NT("/'g'", file, &channel));
    EXPECT_EQ(0, ZrfObjCreateOrGetU_NT("/'g'/'a'", file, &channel));
    EXPECT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_I32, 10, values.data(), file, channel));
    EXPECT_EQ(0, ZrfObjCreateOrGetU_NT("/'g'/'b'", file, &channel));
    // b takes the first four of the same ten values. The unequal lengths let one count, such as 6,
    // leave values in a while it empties b.
    EXPECT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_I32, 4, values.data(), file, channel));
    EXPECT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
    EXPECT_EQ(0, ZrfFileClose_NT(file));
    return path;
  }
};

TEST_F(ZarfDelete, NamesWhatIsMissingAndWhatIsEmptied) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // what stdout starts with
    std::string err;  // what stderr holds
  };
  // With --first 6, a goes from 10 values to 4, while b has just 4 and loses them all, so b alone
  // gets a warning line.
  const std::vector<Case> cases = {
      {{"--group", "nope", "--first", "1"}, 1, "", "has no group \"nope\" (its groups: g)"},
      {{"--group", "g", "--channel", "nope", "--first", "1"}, 1, "",
       "group \"g\" of " + PathOf("two.zarf") + " has no channel \"nope\" (its channels: a, b)"},
      {{"--group", "g", "--first", "6"}, 0,
       "--first 6 is more than the 4 values of /'g'/'b': all of them are removed, and the channel with them\n"
       "removed 6 values",
       ""},
      {{"--group", "g", "--channel", "a", "--last", "all", "--keep-empty"}, 0,
       "--last all removes all 10 values of /'g'/'a', and the channel is kept without values\nremoved all values",
       ""},
      {{"--group", "g", "--last", "10"}, 0,
       "--last 10 is more than the 10 values of /'g'/'a': all of them are removed, and the channel with them\n"
       "--last 10 is more than the 4 values of /'g'/'b': all of them are removed, and the channel with them\n"
       "every channel of group g is emptied: the group is removed as well\n",
       ""},
  };
  for (const Case& c : cases) {
    const std::string path = TwoChannels();
    std::vector<std::string> args = {"delete", path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Entries 0 and 1 are the command and the path, so the trace shows the row's first three
    // options, for example "--group g --first".
    SCOPED_TRACE(args[2] + " " + args[3] + " " + args[4]);
    const std::string before = ReadFile(path);
    const ToolRun run = RunTool(args, dir_);
    EXPECT_EQ(c.status, run.status) << run.out << run.err;
    // Position 0 asks for a prefix, not just a match somewhere: the warnings have to come before
    // the line that reports the removal.
    EXPECT_EQ(0u, run.out.find(c.out)) << run.out;
    EXPECT_NE(std::string::npos, run.err.find(c.err)) << run.err;
    if (c.status != 0) {
      EXPECT_EQ(before, ReadFile(path)) << "a refused delete changed the file";
    }
  }
}

}  // namespace
