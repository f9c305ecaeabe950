// The zarf tool in everyday data work: listing named objects, dumping with
// time columns and plain names, following a growing file, plotting several
// units, comparing and extracting files, and leaving the files it only
// looks at as they were.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "cli/cli_zarf_fixture.h"
#include "zarf.h"

namespace {

// Runs of blanks squeezed to one, for comparing aligned columns.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Blanks at the start of a line also shrink to one, so indented lines keep one leading blank
    // in the expected texts.
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

// Name, size and modification time of every file in a directory.
std::map<std::string, std::string> Listing(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Left out so that listings taken before and after a run compare the other files alone.
    if (entry.path().filename() == "stderr.txt") continue;
    // The word struct is needed because a function of the same name hides the type. Zeroed, so
    // that a failed call still gives a defined entry.
    struct stat status {};
    stat(entry.path().c_str(), &status);
    // The nanoseconds reveal a file rewritten with the same size within one second. The text is
    // meant for comparing and is not padded.
    files[entry.path().filename().string()] = std::to_string(status.st_size) + "@" +
                                              std::to_string(status.st_mtim.tv_sec) + "." +
                                              std::to_string(status.st_mtim.tv_nsec);
  }
  return files;
}

// The tool running beside the test, its standard output read line by line.
class ToolProcess {
 public:
  explicit ToolProcess(const std::vector<std::string>& args) {
    int fds[2];
    // Leaves the stream null, and Line then reports the end of output at once.
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child's standard output becomes the write end of the pipe. Both original descriptors
      // are closed afterwards, as descriptor 1 keeps the pipe open.
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      // execv wants pointers to non-const characters and a null at the end. The strings belong to
      // args, which lives until the program is replaced.
      std::vector<char*> argv = {const_cast<char*>(ZARF_CLI)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(ZARF_CLI, argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
      // from the test process, which would otherwise run or be written twice.
      _exit(127);
    }
    // The parent must give up its copy of the write end, or reading would never meet the end of
    // output after the tool exits.
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~ToolProcess() {
    // A status still at its initial -2 means that nobody has waited yet. Killing and reaping the
    // child here keeps a test that stopped early from leaving a following dump behind.
    if (pid_ > 0 && status_ < -1) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ != nullptr) std::fclose(out_);
  }
  // The next line, without its newline; false at the end of the output.
  bool Line(std::string* line) {
    char buffer[4096];
    // Blocks until the tool has written a line or closed its output.
    if (out_ == nullptr || std::fgets(buffer, sizeof buffer, out_) == nullptr) return false;
    *line = buffer;
    if (!line->empty() && line->back() == '\n') line->pop_back();
    return true;
  }
  // Lines up to and including the one that starts with `prefix`.
  std::vector<std::string> LinesUntil(const std::string& prefix) {
    std::vector<std::string> lines;
    std::string line;
    while (Line(&line)) {
      lines.push_back(line);
      // The comma in a prefix such as 1, keeps row 10 from matching. At the end of output the loop
      // stops as well and returns what came, so a missing row shows up as a difference and not as
      // a hang.
      if (line.compare(0, prefix.size(), prefix) == 0) break;
    }
    return lines;
  }
  void Signal(int signal) { kill(pid_, signal); }
  // The exit status, -1 when it did not exit normally.
  int Wait() {
    int status = 0;
    // A process ended by a signal counts as -1, which lets a test tell a handled SIGTERM from a
    // fatal one.
    if (waitpid(pid_, &status, 0) == pid_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  // -2 until Wait has collected the child; the destructor relies on it.
  int status_ = -2;
};

class ZarfWorkflow : public ZarfTool {
 protected:
  // Channels of two groups sharing a name and a time axis: value k at
  // 10 + 0.5 k seconds after 2023-11-14T22:13:20Z.
  std::string TimedFile() {
    const std::string path = PathOf("timed.zarf");
    Writer w(path);
    // The name x occurs in both groups and y in one, which decides how --names short labels them.
    for (const char* channel : {"/'a'/'x'", "/'b'/'x'", "/'a'/'y'"}) {
      w.Values(channel, ZRF_TYPE_F64, std::vector<double>{1, 2, 3});
      w.Prop(channel, "wf_increment", ZRF_TYPE_F64, 0.5);
      w.Prop(channel, "wf_start_offset", ZRF_TYPE_F64, 10.0);
      w.Prop(channel, "wf_start_time", ZRF_TYPE_TIMESTAMP, zrfTimestamp{0, 1700000000});
    }
    // The last three channels each break one condition for a time column: no increment, no start
    // time, and an increment unlike that of x.
    w.Values("/'a'/'untimed'", ZRF_TYPE_I32, std::vector<int32_t>{7});
    w.Values("/'a'/'no start'", ZRF_TYPE_I32, std::vector<int32_t>{7});
    w.Prop("/'a'/'no start'", "wf_increment", ZRF_TYPE_F64, 0.5);
    w.Values("/'a'/'faster'", ZRF_TYPE_I32, std::vector<int32_t>{7});
    w.Prop("/'a'/'faster'", "wf_increment", ZRF_TYPE_F64, 0.25);
    w.Flush();
    return path;
  }
};

TEST_F(ZarfWorkflow, InfoAndLsShowTheNamedObjects) {
  const std::string file = SmallFile();
  // One line for each object with its blanks squeezed; for a channel the type, the number of
  // values and the unit, if it has one.
  const std::string fileLine = "/ file\n", groupLine = "/'g' group\n";
  const std::string aLine = "/'g'/'a' channel float64 4 V\n", sLine = "/'g'/'s' channel string 2\n";
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // the whole output, blanks squeezed
  };
  // Objects come out in file order, not in the order they were asked for: naming s before a still
  // lists a first. A group brings its channels along, but the path / selects the file object
  // alone.
  for (const Case& c : {Case{{"ls", file}, fileLine + groupLine + aLine + sLine},
                        Case{{"info", file, "--brief"}, fileLine + groupLine + aLine + sLine},
                        Case{{"ls", file, "g/a"}, aLine},
                        Case{{"ls", file, "/'g'/'s'", "g/a"}, aLine + sLine},
                        Case{{"ls", file, "g"}, groupLine + aLine + sLine},
                        Case{{"ls", file, "/"}, fileLine},
                        Case{{"info", file, "g/s"}, " /'g'/'s' string, 2 values\n"},
                        Case{{"info", file, "g/a"}, " /'g'/'a' float64, 4 values\n unit_string string \"V\"\n"},
                        Case{{"info", file, "/", "g"},
                             "/ (file)\n name string \"small\"\n title string \"small \\\"test\\\" file\"\n\n/'g' (group)\n rate int32 100\n"
                             " /'g'/'a' float64, 4 values\n unit_string string \"V\"\n /'g'/'s' string, 2 values\n"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ToolRun run = Run(c.args);
    ASSERT_EQ(0, run.status) << run.err;
    // The whole output is compared, so an extra line fails too.
    EXPECT_EQ(c.expected, Squeezed(run.out));
  }

  // Parsed here because InfoJson takes a path and no object names. The lambda is called on the
  // spot so that the result can be const.
  const Json selected = [&] {
    const ToolRun run = Run({"info", file, "g/a", "--json"});
    bool ok = false;
    Json json = JsonParser(run.out).Parse(&ok);
    EXPECT_TRUE(ok) << run.out;
    return json;
  }();
  // With objects named, the document has a flat list of them in place of the tree.
  EXPECT_EQ((std::vector<std::string>{"file", "objects"}), selected.Keys());
  ASSERT_EQ(1u, selected["objects"].items.size());
  EXPECT_EQ("channel", selected["objects"][0]["kind"].text);
  EXPECT_EQ("/'g'/'a'", selected["objects"][0]["path"].text);
  EXPECT_EQ(4, selected["objects"][0]["values"].number);

  struct Failure {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // A missing or malformed object path gives status 1, options that contradict each other give 2.
  for (const Failure& c : {Failure{{"ls", file, "g/nope"}, 1, "no object /'g'/'nope' in " + file + ": no such object"},
                           Failure{{"info", file, "h"}, 1, "no object /'h' in"},
                           Failure{{"info", file, "g/"}, 1, "not an object path"},
                           Failure{{"info", file, "--json", "--brief"}, 2, "exclude each other"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ToolRun run = Run(c.args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    // A failing command leaves stdout empty, so no partial listing comes before the error.
    EXPECT_EQ("", run.out);
  }
}

TEST_F(ZarfWorkflow, DumpAddsATimeColumnAndPlainNames) {
  const std::string file = TimedFile();
  struct Case {
    std::vector<std::string> options;
    std::vector<std::vector<std::string>> rows;
  };
  // Short names keep the group just where two selected channels share a name: a/x and b/x
  // together, but plain x when one is dumped alone. Relative time is offset plus index times
  // increment, so row 1 is 10 + 0.5 = 10.5. Absolute time adds the start, which turns 22:13:20
  // into 22:13:30 for row 0.
  for (const Case& c :
       {Case{{"a/x", "b/x", "a/y", "--names", "short"},
             {{"index", "a/x", "b/x", "y"}, {"0", "1", "1", "1"}, {"1", "2", "2", "2"}, {"2", "3", "3", "3"}}},
        Case{{"a/x", "--names", "short", "--time", "relative"},
             {{"index", "time", "x"}, {"0", "10", "1"}, {"1", "10.5", "2"}, {"2", "11", "3"}}},
        Case{{"a/y", "b/x", "--time", "absolute", "--count", "2"},
             {{"index", "time", "/'a'/'y'", "/'b'/'x'"},
              {"0", "2023-11-14T22:13:30.000Z", "1", "1"},
              {"1", "2023-11-14T22:13:30.500Z", "2", "2"}}},
        // Without wf_start_offset the offset is 0.
        Case{{"/'a'/'no start'", "--time", "relative", "--names", "short"}, {{"index", "time", "no start"}, {"0", "0", "7"}}}}) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> args = {"dump", file};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(c.rows, DumpRows(args));
  }

  struct Failure {
    std::vector<std::string> options;
    int status;
    std::string message;
  };
  // Status 1 is for channels whose properties do not allow a time column, 2 for option values that
  // are wrong whatever the file holds. An increment is enough for relative time; absolute time
  // also needs the start.
  for (const Failure& c :
       {Failure{{"a/untimed", "--time", "relative"}, 1, "/'a'/'untimed' has no numeric property wf_increment"},
        Failure{{"/'a'/'no start'", "--time", "absolute"}, 1, "has no timestamp property wf_start_time"},
        Failure{{"a/x", "a/faster", "--time", "relative"}, 1, "--time needs channels with the same timing"},
        Failure{{"a/x", "--time", "local"}, 2, "--time must be relative or absolute"},
        Failure{{"a/x", "--names", "long"}, 2, "--names must be path or short"},
        Failure{{"a/x", "--timeout", "3"}, 2, "go with --follow"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> args = {"dump", file};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun run = Run(args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_EQ("", run.out);
  }
}

TEST_F(ZarfWorkflow, DumpFollowsValuesAnotherProcessAppends) {
  const std::string path = PathOf("growing.zarf");
  // How the follow ends: after --count rows, or by a signal.
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "stopped by SIGTERM" : "stopped by --count");
    // Creates the file again in each pass, so the second one does not begin with rows of the
    // first.
    Writer w(path);
    const auto append = [&](std::vector<double> a, std::vector<double> b) {
      w.Values("/'g'/'a'", ZRF_TYPE_F64, a);
      w.Values("/'g'/'b'", ZRF_TYPE_F64, b);
      // The tool is another process and sees values only once they have left this one. ASSERT_EQ
      // returns from the lambda alone, not from the test.
      ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, w.Handle()));
    };
    append({0, 1}, {10, 11});
    // The short interval keeps the test quick, and the timeout bounds the wait if an expected row
    // never comes.
    std::vector<std::string> args = {"dump", path, "g/a", "g/b", "--follow", "--interval", "0.02", "--timeout", "20"};
    if (!bySignal) args.insert(args.end(), {"--count", "5"});
    ToolProcess tool(args);
    // Two rows exist before the tool starts, so they are printed at once after the header.
    EXPECT_EQ((std::vector<std::string>{"index,/'g'/'a',/'g'/'b'", "0,0,10", "1,1,11"}), tool.LinesUntil("1,"));
    // A row comes once both channels hold its value.
    append({2, 3}, {12});
    // Channel a now has four values and b three, so row 2 is complete and row 3 is held back.
    EXPECT_EQ((std::vector<std::string>{"2,2,12"}), tool.LinesUntil("2,"));
    append({4, 5}, {13, 14});
    // With six and five values, rows 3 and 4 come out. They are the fourth and fifth data rows,
    // which also ends the run with --count 5.
    EXPECT_EQ((std::vector<std::string>{"3,3,13", "4,4,14"}), tool.LinesUntil("4,"));
    if (bySignal) tool.Signal(SIGTERM);
    // Then the rows only one channel reached, as zarf dump prints them.
    std::vector<std::string> rest;
    // Reads to the end of output, so the tool has finished writing before it is waited for.
    for (std::string line; tool.Line(&line);) rest.push_back(line);
    // The signal makes the tool print row 5, for which b has no value. With --count the limit is
    // already used up and nothing follows.
    EXPECT_EQ(bySignal ? std::vector<std::string>{"5,5,"} : std::vector<std::string>{}, rest);
    // A status of 0 after SIGTERM shows that the tool caught the signal and ended by itself;
    // otherwise Wait would return -1.
    EXPECT_EQ(0, tool.Wait());
  }
}

TEST_F(ZarfWorkflow, PlotStacksUnitsKeepsEnvelopesVisibleAndWritesSvgOnly) {
  const std::string path = PathOf("plot.zarf");
  {
    Writer w(path);
    std::vector<double> wide(20000), narrow(20000), warm(20000);
    // The sign flips with each sample, so a channel this long fills a band between its extremes.
    // The band of narrow lies within that of wide, and one drawn opaque could hide the other.
    for (size_t k = 0; k < wide.size(); ++k) {
      wide[k] = (k % 2 == 0 ? 1 : -1);
      narrow[k] = (k % 2 == 0 ? 0.1 : -0.1);
      warm[k] = 20 + static_cast<double>(k) / 1000;
    }
    w.Values("/'g'/'wide'", ZRF_TYPE_F64, wide);
    w.Values("/'g'/'narrow'", ZRF_TYPE_F64, narrow);
    w.Values("/'g'/'warm'", ZRF_TYPE_F64, warm);
    for (const char* channel : {"/'g'/'wide'", "/'g'/'narrow'"}) w.Text(channel, "unit_string", "V");
    w.Text("/'g'/'warm'", "unit_string", "degC");
    w.Flush();
  }
  struct Case {
    std::vector<std::string> channels;
    std::vector<std::string> yLabels;  // one panel each
  };
  // Panels follow the first appearance of each unit: with wide, warm, narrow the V panel comes
  // first, and narrow joins it although warm stands in between.
  for (const Case& c : {Case{{"g/wide", "g/narrow"}, {"Value (V)"}},
                        Case{{"g/wide", "g/warm", "g/narrow"}, {"Value (V)", "Value (degC)"}}}) {
    SCOPED_TRACE(::testing::PrintToString(c.channels));
    std::vector<std::string> args = {"plot", path};
    args.insert(args.end(), c.channels.begin(), c.channels.end());
    args.insert(args.end(), {"-o", "-"});
    const ToolRun run = Run(args);
    ASSERT_EQ(0, run.status) << run.err;
    bool ok = false;
    const std::vector<XmlElement> elements = ParseXml(run.out, &ok);
    ASSERT_TRUE(ok) << run.out.substr(0, 200);
    size_t panels = 0, series = 0;
    std::vector<std::string> axisLabels;
    for (const XmlElement& e : elements) {
      const auto cls = e.attributes.find("class");
      // Elements without a class carry nothing that is counted here.
      if (cls == e.attributes.end()) continue;
      if (cls->second == "panel") ++panels;
      if (cls->second == "axis-label") axisLabels.push_back(e.text);
      if (cls->second == "series") {
        ++series;
        // An envelope is a translucent band with an outline: what it
        // overlaps stays visible.
        ASSERT_EQ(1u, e.attributes.count("fill-opacity"));
        EXPECT_LT(std::stod(e.attributes.at("fill-opacity")), 1.0);
        EXPECT_NE("none", e.attributes.at("stroke"));
        // A path closed with Z encloses an area, as a band must; a plain line would have none.
        EXPECT_NE(std::string::npos, e.attributes.at("d").find('Z'));
      }
    }
    EXPECT_EQ(c.yLabels.size(), panels);
    EXPECT_EQ(c.channels.size(), series);
    ASSERT_EQ(1 + c.yLabels.size(), axisLabels.size());
    // The first label belongs to the shared x axis and is skipped.
    EXPECT_EQ(c.yLabels, std::vector<std::string>(axisLabels.begin() + 1, axisLabels.end()));
  }
  // Taken after all input is written, so any file that appears or changes afterwards comes from
  // the tool.
  const auto before = Listing(dir_);
  EXPECT_EQ(0, Run({"plot", path, "g/wide", "-o", "-"}).status);
  EXPECT_EQ(before, Listing(dir_)) << "-o - wrote a file";

  // The last extension decides, so plot.svg.pdf is refused as well, and no file is left under the
  // refused name.
  for (const char* name : {"plot.png", "plot", "plot.svg.pdf"}) {
    SCOPED_TRACE(name);
    const ToolRun run = Run({"plot", path, "g/wide", "-o", PathOf(name)});
    EXPECT_EQ(2, run.status);
    EXPECT_NE(std::string::npos, run.err.find("OUT must end in .svg")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(PathOf(name)));
  }
  // The extension is accepted in capitals too.
  EXPECT_EQ(0, Run({"plot", path, "g/wide", "-o", PathOf("upper.SVG")}).status);
}

TEST_F(ZarfWorkflow, ReadOnlyCommandsWriteNothingBesideTheFile) {
  const std::string file = SmallFile();
  const std::string other = PathOf("other.zarf");
  // Copies the data file alone, so the second file given to diff has no index file in either pass.
  std::filesystem::copy_file(file, other);
  // Without an index file, and with an empty one (which the library would
  // otherwise rebuild).
  for (const bool emptyIndex : {false, true}) {
    SCOPED_TRACE(emptyIndex ? "empty index file" : "no index file");
    // Each pass sets its own starting state, whatever index file the pass before left.
    std::filesystem::remove(file + "_index");
    if (emptyIndex) WriteFile(file + "_index", "");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info", file},
             {"info", file, "--json"},
             {"ls", file},
             {"dump", file},
             {"dump", file, "g/a", "--raw"},
             {"plot", file, "g/a", "-o", "-"},
             {"check", file},
             {"diff", file, other}}) {
      SCOPED_TRACE(::testing::PrintToString(args));
      const auto before = Listing(dir_);
      const ToolRun run = Run(args);
      // The verdict is not the point here, so both 0 and 1 pass; a higher status means that the
      // command did not get to do its work.
      EXPECT_LE(run.status, 1) << run.err;
      // Catches a new index file, a rebuilt one, and a rewrite that kept the size but moved the
      // modification time.
      EXPECT_EQ(before, Listing(dir_));
    }
  }
}

TEST_F(ZarfWorkflow, DemoReplacesOnlyZarfFilesUnlessForced) {
  // A valid recording, used by the first case as the file that may be replaced.
  const std::string recording = PathOf("old.zarf");
  ASSERT_EQ(0, Run({"demo", recording, "--seconds", "0.1", "--rate", "100"}).status);
  struct Case {
    std::string name;
    bool written;         // false: the file is the recording above
    std::string content;  // what the file holds before
    bool force;
    int status;
  };
  // An existing recording and an empty file may be replaced without asking, since no foreign
  // content is lost. The notes are written afresh for both of their cases: first refused, then
  // replaced under --force.
  for (const Case& c : {Case{"old.zarf", false, "", false, 0}, Case{"empty.zarf", true, "", false, 0},
                        Case{"notes.txt", true, "my notes\n", false, 1}, Case{"notes.txt", true, "my notes\n", true, 0}}) {
    SCOPED_TRACE(c.name + (c.force ? " --force" : ""));
    const std::string path = PathOf(c.name);
    if (c.written) WriteFile(path, c.content);
    std::vector<std::string> args = {"demo", path, "--seconds", "0.1", "--rate", "100"};
    if (c.force) args.push_back("--force");
    const ToolRun run = Run(args);
    EXPECT_EQ(c.status, run.status) << run.err;
    if (c.status == 0) {
      // Shows that the old content is gone and a sound recording stands in its place.
      EXPECT_EQ(0, Run({"check", path}).status);
    } else {
      EXPECT_NE(std::string::npos, run.err.find("is not a ZARF file; use --force to replace it")) << run.err;
      // A refusal must come before the target is opened for writing, or the notes would already be
      // cut.
      EXPECT_EQ(c.content, ReadFile(path));
      EXPECT_EQ("", run.out);
    }
  }
}

TEST_F(ZarfWorkflow, DiffReportsObjectsPropertiesAndValues) {
  // Writes the same base content each time and then applies one change, so a reported difference
  // can come from that change alone.
  const auto write = [&](const std::string& name, uint32_t version, const std::function<void(Writer&)>& change) {
    const std::string path = PathOf(name);
    Writer w(path, version);
    w.Text("/", "title", "run");
    // A NaN is unequal to itself, so the cases that expect no difference also require diff to
    // treat two NaNs as the same value.
    w.Values("/'g'/'a'", ZRF_TYPE_F64, std::vector<double>{1.5, -2, 0.1, std::nan("")});
    w.Text("/'g'/'a'", "unit_string", "V");
    w.Strings("/'g'/'s'", {"x", "y"});
    change(w);
    w.Flush();
    return path;
  };
  const auto same = [](Writer&) {};
  const std::string base = write("base.zarf", ZRF_FORMAT_VERSION_4713, same);
  struct Case {
    std::string what;
    std::string other;
    int status;
    std::vector<std::string> lines;
  };
  // The files are written while this list is built, so all of them exist before the first diff
  // runs. A different format version is no difference, as the content is the same. Appended values
  // are reported by their counts alone, since the common ones agree.
  const std::vector<Case> cases = {
      {"the same", write("same.zarf", ZRF_FORMAT_VERSION_4713, same), 0, {}},
      {"another version", write("v4712.zarf", ZRF_FORMAT_VERSION_4712, same), 0, {}},
      {"a channel more", write("more.zarf", ZRF_FORMAT_VERSION_4713, [](Writer& w) { w.Obj("/'g'/'extra'"); }), 1,
       {"only in B: /'g'/'extra'"}},
      {"a property changed",
       write("prop.zarf", ZRF_FORMAT_VERSION_4713, [](Writer& w) { w.Text("/'g'/'a'", "unit_string", "mV"); }), 1,
       {"/'g'/'a': property unit_string: \"V\" vs \"mV\""}},
      {"a property of another type",
       write("type.zarf", ZRF_FORMAT_VERSION_4713, [](Writer& w) { w.Prop("/", "title", ZRF_TYPE_I32, int32_t{1}); }),
       1, {"/: property title: string \"run\" vs int32 1"}},
      {"a property more",
       write("extra.zarf", ZRF_FORMAT_VERSION_4713, [](Writer& w) { w.Prop("/'g'/'s'", "rate", ZRF_TYPE_I32, 5); }), 1,
       {"/'g'/'s': property rate only in B"}},
      {"values appended",
       write("longer.zarf", ZRF_FORMAT_VERSION_4713,
             [](Writer& w) { w.Values("/'g'/'a'", ZRF_TYPE_F64, std::vector<double>{7}); }),
       1, {"/'g'/'a': 4 values vs 5 values"}},
      {"strings appended", write("strings.zarf", ZRF_FORMAT_VERSION_4713, [](Writer& w) { w.Strings("/'g'/'s'", {"z"}); }),
       1, {"/'g'/'s': 2 values vs 3 values"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun run = Run({"diff", base, c.other});
    EXPECT_EQ(c.status, run.status) << run.err;
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    // Compares all of stdout, so a change must not be reported twice or drag further lines along.
    EXPECT_EQ(expected, run.out);
    // With -q the exit status is the whole answer and must be the same as without it.
    const ToolRun quiet = Run({"diff", "-q", base, c.other});
    EXPECT_EQ(c.status, quiet.status);
    EXPECT_EQ("", quiet.out);
  }

  // Values that differ: the first ones shown, then how many.
  const std::string changed = PathOf("changed.zarf");
  {
    Writer w(changed);
    w.Text("/", "title", "run");
    // Differs from the base at index 1 and 2, while the NaN at index 3 matches.
    w.Values("/'g'/'a'", ZRF_TYPE_F64, std::vector<double>{1.5, 2, 0.2, std::nan("")});
    w.Text("/'g'/'a'", "unit_string", "V");
    w.Strings("/'g'/'s'", {"x", "Y"});
    w.Flush();
  }
  // The limit holds for each channel, not for the whole run: a shows one of its two differences
  // and s its single one, and the totals count those not shown.
  const ToolRun values = Run({"diff", base, changed, "--max-values", "1"});
  EXPECT_EQ(1, values.status) << values.err;
  EXPECT_EQ("/'g'/'a': value 1: -2 vs 2\n/'g'/'a': 2 of 4 values differ\n/'g'/'s': value 1: y vs Y\n"
            "/'g'/'s': 1 of 2 values differ\n",
            values.out);

  // Status 1 already means that the files differ, so a file that cannot be opened gives 2 here,
  // unlike with info.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"diff", base, PathOf("missing.zarf")}, {"diff", base}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ToolRun run = Run(args);
    EXPECT_EQ(2, run.status);
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
  }
}

TEST_F(ZarfWorkflow, CopyExtractsObjectsWithPropertiesAndValues) {
  const std::string source = PathOf("run.zarf");
  ASSERT_EQ(0, Run({"demo", source, "--seconds", "0.5", "--rate", "200"}).status);
  struct Case {
    std::vector<std::string> objects;
    std::vector<std::string> channels;  // in the copy
  };
  // A group stands for all of its channels and / for the whole file, unlike in ls, where / lists
  // the file object alone.
  for (const Case& c : {Case{{"/"},
                             {"/'daq1'/'sine_5Hz'", "/'daq1'/'sine_13Hz'", "/'daq1'/'noise'", "/'daq1'/'ramp'",
                              "/'daq2'/'thermocouple'", "/'daq2'/'events'", "/'daq2'/'event_time'"}},
                        Case{{"daq2"}, {"/'daq2'/'thermocouple'", "/'daq2'/'events'", "/'daq2'/'event_time'"}},
                        Case{{"/'daq1'/'noise'", "daq2/thermocouple"}, {"/'daq1'/'noise'", "/'daq2'/'thermocouple'"}}}) {
    SCOPED_TRACE(::testing::PrintToString(c.objects));
    const std::string copy = PathOf("copy.zarf");
    // The copy of the previous pass is still there, so replacing it needs --force.
    std::vector<std::string> args = {"copy", source, copy, "--force"};
    args.insert(args.end(), c.objects.begin(), c.objects.end());
    const ToolRun run = Run(args);
    ASSERT_EQ(0, run.status) << run.err;
    std::vector<std::string> copied;
    const Json info = InfoJson(copy);
    for (const Json& group : info["groups"].items) {
      for (const Json& channel : group["channels"].items) copied.push_back(channel["path"].text);
    }
    // Compared in order, so the copy has to keep the groups and channels in the order of the
    // source.
    EXPECT_EQ(c.channels, copied);
    // Each copied object holds what it held in the source, scaled channels
    // included; the file object's properties come along.
    std::vector<std::string> named = {"/"};
    named.insert(named.end(), c.channels.begin(), c.channels.end());
    std::vector<std::string> infoSource = {"info", source, "--json"}, infoCopy = {"info", copy, "--json"};
    infoSource.insert(infoSource.end(), named.begin(), named.end());
    infoCopy.insert(infoCopy.end(), named.begin(), named.end());
    // The part before the objects names the file and differs between the two, so the comparison
    // starts at that key. If the key were missing, substr would throw and the test would fail.
    EXPECT_EQ(Run(infoSource).out.substr(Run(infoSource).out.find("\"objects\"")),
              Run(infoCopy).out.substr(Run(infoCopy).out.find("\"objects\"")));
    std::vector<std::string> dumpSource = {"dump", source}, dumpCopy = {"dump", copy};
    dumpSource.insert(dumpSource.end(), c.channels.begin(), c.channels.end());
    // The source is dumped with the channels named and the copy without, so equal rows also show
    // that the copy holds no further channel.
    EXPECT_EQ(DumpRows(dumpSource), DumpRows(dumpCopy));
  }
  // Also shows that a new target needs no --force. The file is used again as the existing target
  // below.
  const ToolRun whole = Run({"copy", source, PathOf("whole.zarf"), "/"});
  ASSERT_EQ(0, whole.status) << whole.err;
  EXPECT_EQ(0, Run({"diff", source, PathOf("whole.zarf")}).status);

  // The bytes before the refused copies, one of which names the source as its own target.
  const std::string sourceBytes = ReadFile(source);
  struct Failure {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Even --force does not allow the source as target. The unknown object is noticed before the
  // target is made, as none.zarf must not exist afterwards.
  for (const Failure& c : {Failure{{"copy", source, PathOf("whole.zarf"), "daq1"}, 1, "exists (use --force"},
                           Failure{{"copy", source, source, "daq1", "--force"}, 1, "is SRC itself"},
                           Failure{{"copy", source, PathOf("none.zarf"), "daq3"}, 1, "no object /'daq3' in"},
                           Failure{{"copy", source, PathOf("none.zarf")}, 2, "needs SRC, DST and at least one"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ToolRun run = Run(c.args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
  }
  EXPECT_EQ(sourceBytes, ReadFile(source));
  EXPECT_FALSE(std::filesystem::exists(PathOf("none.zarf")));
  EXPECT_EQ(0, Run({"diff", source, PathOf("whole.zarf")}).status) << "a refused copy changed its target";
}

}  // namespace
