// The diagnostic log: its ini file rules and the entries it writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/zrfIniFile.h"
#include "base/zrfLogger.h"
#include "support/temp_dir_test_support.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CR LF and zero bytes of the ini cases as they are. The temporary stream
// closes at the end of the statement, so the content is complete on return, and earlier content of
// the file is replaced.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sets or unsets an environment variable for the scope of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into old_ before the change, because a later setenv or unsetenv may
    // invalidate the pointer that getenv returned.
    const char* old = std::getenv(name);
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // A variable that was unset is removed again rather than set to an empty string, which a
    // program can tell apart.
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Held as a pointer, not a copy, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  bool hadOld_ = false;
  std::string old_;
};

// Starts with a slash, so it can be appended to a directory as it is. A configured path that ends
// in a slash gives two in a row, as in /var/log/x//zarf-..., and the tests expect exactly that.
std::string pidLogName() { return "/zarf-" + std::to_string(getpid()) + ".log"; }

// The date line, with '#' standing for any digit.
bool isDateLine(const std::string& line) {
  static const std::string shape = "Date: ####.##.## Time:\t##:##:##:###";
  // Checked first so that the loop below may index line by positions of shape.
  if (line.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool ok = shape[i] == '#' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i];
    if (!ok) return false;
  }
  return true;
}

const char kSwitchOn[] = "[ZARF_LOG]\nKX_ZARF_LOG=True\n";

}  // namespace

// Each case states what the lookup must make of one file content. Section, key and equals sign
// have to match without extra blanks, while the value is taken as it stands, blanks included.
TEST(IniFileTest, LookupFollowsTheLineRules) {
  struct Case {
    const char* name;
    std::string content;
    bool found;
    std::string value;
  };
  // The two sides of the length limit. A value of 255 characters is returned whole; one of 256
  // makes the lookup fail, even though a usable line for the same key follows it.
  const std::string v255(255, 'v');
  const std::string v256(256, 'v');
  // The zero byte case gives its length of 27 explicitly, because a string built from the bare
  // literal would end at the zero. 25 characters come before it: 11 for the header line and 14 up
  // to "Tr".
  const Case cases[] = {
      {"plain", "[ZARF_LOG]\nKX_ZARF_LOG=True\n", true, "True"},
      {"no final line feed", "[ZARF_LOG]\nKX_ZARF_LOG=True", true, "True"},
      {"value holds everything after the first =", "[ZARF_LOG]\nKX_ZARF_LOG=a=b \n", true, "a=b "},
      {"empty value", "[ZARF_LOG]\nKX_ZARF_LOG=\n", true, ""},
      {"comment line", "[ZARF_LOG]\n;KX_ZARF_LOG=True\n", false, ""},
      {"commented header", ";[ZARF_LOG]\nKX_ZARF_LOG=True\n", false, ""},
      {"blank before =", "[ZARF_LOG]\nKX_ZARF_LOG =True\n", false, ""},
      {"blank before key", "[ZARF_LOG]\n KX_ZARF_LOG=True\n", false, ""},
      {"blank after = is kept", "[ZARF_LOG]\nKX_ZARF_LOG= True\n", true, " True"},
      {"key prefix only", "[ZARF_LOG]\nKX_ZARF_LOG_PATH=/x\n", false, ""},
      {"key before the section", "KX_ZARF_LOG=True\n[ZARF_LOG]\n", false, ""},
      {"other section only", "[OTHER]\nKX_ZARF_LOG=True\n", false, ""},
      {"section name compared exactly", "[zarf_log]\nKX_ZARF_LOG=True\n[ ZARF_LOG]\nKX_ZARF_LOG=x\n", false, ""},
      {"header must end in ]", "[ZARF_LOG] \nKX_ZARF_LOG=True\n", false, ""},
      {"later sections still searched", "[ZARF_LOG]\n[OTHER]\nx=y\nKX_ZARF_LOG=True\n", true, "True"},
      {"first match wins", "[ZARF_LOG]\nKX_ZARF_LOG=False\nKX_ZARF_LOG=True\n", true, "False"},
      {"CR LF line ends", "[ZARF_LOG]\r\nKX_ZARF_LOG=True\r\n", true, "True"},
      {"cut at the last CR", "[ZARF_LOG]\nKX_ZARF_LOG=Tr\rue\rjunk\n", true, "Tr\rue"},
      {"255-character value", "[ZARF_LOG]\nKX_ZARF_LOG=" + v255 + "\n", true, v255},
      {"256-character value", "[ZARF_LOG]\nKX_ZARF_LOG=" + v256 + "\nKX_ZARF_LOG=True\n", false, ""},
      {"tail of a long comment is no line", "[ZARF_LOG]\n;" + v256 + "KX_ZARF_LOG=True\n", false, ""},
      {"zero byte ends the line", std::string("[ZARF_LOG]\nKX_ZARF_LOG=Tr\0ue\n", 27), true, "Tr"},
  };
  ScopedTempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string ini = dir / "kxzarf.ini";
  for (const Case& c : cases) {
    writeFile(ini, c.content);
    // A failed lookup must leave the caller's value alone, so a preset text shows whether it was
    // written.
    std::string value = "untouched";
    EXPECT_EQ(zrfIniFileLookup(ini, "ZARF_LOG", "KX_ZARF_LOG", value), c.found) << c.name;
    EXPECT_EQ(value, c.found ? c.value : "untouched") << c.name;
  }
  std::string value;
  EXPECT_FALSE(zrfIniFileLookup(dir / "missing.ini", "ZARF_LOG", "KX_ZARF_LOG", value));
}

TEST(LoggerTest, ConfigurationDecidesSwitchAndPath) {
  struct Case {
    const char* name;
    const char* ini;  // null: no ini file at all
    const char* tmpdir;
    bool enabled;
    std::string directory;
  };
  // Only the exact text True switches logging on. The directory is KX_ZARF_LOG_PATH if given, else
  // TMPDIR, else /tmp; an empty TMPDIR counts as unset. The order of the two keys does not matter.
  const Case cases[] = {
      {"no ini file", nullptr, "/t", false, ""},
      {"switched on, TMPDIR", kSwitchOn, "/t/d", true, "/t/d"},
      {"switched on, no TMPDIR", kSwitchOn, nullptr, true, "/tmp"},
      {"empty TMPDIR", kSwitchOn, "", true, "/tmp"},
      {"lower-case true", "[ZARF_LOG]\nKX_ZARF_LOG=true\n", "/t", false, ""},
      {"blanks around =", "[ZARF_LOG]\nKX_ZARF_LOG = True\n", "/t", false, ""},
      {"log path", "[ZARF_LOG]\nKX_ZARF_LOG=True\nKX_ZARF_LOG_PATH=/var/log/x\n", "/t", true, "/var/log/x"},
      {"log path with slash", "[ZARF_LOG]\nKX_ZARF_LOG_PATH=/var/log/x/\nKX_ZARF_LOG=True\n", "/t", true,
       "/var/log/x/"},
      {"keys in a later section", "[ZARF_LOG]\n[B]\nKX_ZARF_LOG=True\nKX_ZARF_LOG_PATH=/p\n", "/t", true, "/p"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so that the case without an ini file cannot find the one of
    // an earlier case.
    ScopedTempDir dir;
    ASSERT_FALSE(dir.path().empty());
    if (c.ini != nullptr) writeFile(dir / "kxzarf.ini", c.ini);
    ScopedEnv tmpdir("TMPDIR", c.tmpdir);
    // No libzarf.so exists there. The logger only needs the directory part of the path, where it
    // looks for kxzarf.ini.
    const zrfLogger logger(dir / "libzarf.so");
    EXPECT_EQ(logger.enabled(), c.enabled) << c.name;
    EXPECT_EQ(logger.path(), c.enabled ? c.directory + pidLogName() : "") << c.name;
  }
}

TEST(LoggerTest, LibraryPathWithoutDirectoryLeavesLoggingOff) {
  ScopedTempDir dir;
  writeFile(dir / "kxzarf.ini", kSwitchOn);
  const fs::path previous = fs::current_path();
  // The working directory now holds an ini file that switches logging on. The logger would find it
  // if it took a path without a slash to mean the current directory.
  fs::current_path(dir.path());
  const zrfLogger logger("libzarf.so");
  // The working directory belongs to the whole process, so it is put back before the check and
  // before dir is removed.
  fs::current_path(previous);
  EXPECT_FALSE(logger.enabled());
}

TEST(LoggerTest, OwnFileIsFoundThroughTheDynamicLoader) {
  // The path needs a directory part, since the logger stays off without one, as the test above
  // shows.
  const std::string path = zrfLogger::libraryPath();
  EXPECT_NE(path.find('/'), std::string::npos) << path;
}

TEST(LoggerTest, EntryHasDateThreadAndBacktraceInAPrivateFile) {
  ScopedTempDir dir;
  ASSERT_FALSE(dir.path().empty());
  writeFile(dir / "kxzarf.ini", kSwitchOn);
  ScopedEnv tmpdir("TMPDIR", dir.path().c_str());
  zrfLogger logger(dir / "libzarf.so");
  ASSERT_TRUE(logger.enabled());
  ASSERT_EQ(logger.path(), dir.path() + pidLogName());

  logger.writeEntry();
  logger.writeEntry();

  const std::vector<std::string> lines = readLines(logger.path());
  // Two entries of at least three lines: date, thread and one or more backtrace lines.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_TRUE(isDateLine(lines[0])) << lines[0];
  // The entry carries the kernel's thread id, and writeEntry ran on this same thread, so the
  // numbers must agree.
  EXPECT_EQ(lines[1], "ThreadID:" + std::to_string(syscall(SYS_gettid)));
  EXPECT_NE(lines[2].find("[0x"), std::string::npos) << lines[2];
  // Entries are appended: the second one starts after the first.
  size_t entries = 0;
  for (const std::string& line : lines) entries += isDateLine(line) ? 1 : 0;
  EXPECT_EQ(entries, 2u);

  struct stat st;
  ASSERT_EQ(stat(logger.path().c_str(), &st), 0);
  // The mask strips the file type bits; what remains must be read and write for the owner and
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(LoggerTest, PlantedSymlinkOrFifoAtTheLogPathIsNotUsed) {
  ScopedTempDir dir;
  ASSERT_FALSE(dir.path().empty());
  writeFile(dir / "kxzarf.ini", kSwitchOn);
  ScopedEnv tmpdir("TMPDIR", dir.path().c_str());
  zrfLogger logger(dir / "libzarf.so");
  ASSERT_TRUE(logger.enabled());

  // A dangling link: following it would create the target.
  const std::string target = dir / "victim";
  ASSERT_EQ(symlink(target.c_str(), logger.path().c_str()), 0);
  logger.writeEntry();
  // The target must not appear and the link must still be there, so the entry was neither written
  // through the link nor put in its place.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_symlink(logger.path()));

  // A FIFO nobody reads would block an ordinary open for writing.
  ASSERT_EQ(unlink(logger.path().c_str()), 0);
  ASSERT_EQ(mkfifo(logger.path().c_str(), 0600), 0);
  // If the open waited for a reader, this call would hang the test instead of failing it.
  logger.writeEntry();
  EXPECT_TRUE(fs::is_fifo(logger.path()));
}

TEST(LoggerTest, ConcurrentEntriesDoNotInterleave) {
  ScopedTempDir dir;
  ASSERT_FALSE(dir.path().empty());
  writeFile(dir / "kxzarf.ini", kSwitchOn);
  ScopedEnv tmpdir("TMPDIR", dir.path().c_str());
  zrfLogger logger(dir / "libzarf.so");
  ASSERT_TRUE(logger.enabled());

  constexpr int kThreads = 4;
  constexpr int kEntries = 20;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // All threads write through the one logger, captured by reference, so they must be joined
    // before it goes out of scope and before the file is read.
    threads.emplace_back([&logger] {
      for (int i = 0; i < kEntries; ++i) logger.writeEntry();
    });
  }
  for (std::thread& t : threads) t.join();

  // Each entry: date line, thread line, then only backtrace lines.
  const std::vector<std::string> lines = readLines(logger.path());
  int entries = 0;
  // An entry found at line i is checked with the two lines after it. The extra ++i steps over its
  // thread line, so a thread line met at the top of the loop has no date line before it and means
  // that two entries were mixed.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Date: ", 0) != 0) {
      EXPECT_EQ(lines[i].rfind("ThreadID:", 0), std::string::npos) << "line " << i;
      continue;
    }
    ++entries;
    ASSERT_LT(i + 2, lines.size());
    EXPECT_EQ(lines[i + 1].rfind("ThreadID:", 0), 0u) << "line " << i + 1;
    EXPECT_EQ(lines[i + 2].rfind("Date: ", 0), std::string::npos) << "no backtrace at line " << i + 2;
    ++i;
  }
  // 4 threads with 20 entries each make 80; a lost entry would show here even if the rest were
  // well formed.
  EXPECT_EQ(entries, kThreads * kEntries);
}
