// `zarf view` answering requests as a browser would send them: the page and
// its JSON for the right token and host, a refusal otherwise, 400 for
// malformed requests, and the server keeping going while the file under it
// is truncated, deleted and written anew, without ever writing beside it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "support/io_test_support.h"
#include "zarf.h"

// Starts the real tool as a child process, learns its port and token from the address it prints on
// a pipe, and sends it HTTP requests over loopback. A constructor cannot report failure, so each
// test that builds a ViewProcess asserts Started() before its first request. The tests change the
// file from their own process while the child serves it, then poll /api/state until the child has
// noticed. The destructor ends the child and fails the test if its exit status is not 0.
extern char** environ;

namespace {

// One limit for the whole start, shared by all reads of the child's output.
constexpr int kStartMs = 10000;
constexpr auto kStatePoll = std::chrono::milliseconds(50);
// With 50 ms between polls, 100 polls give a change about 5 s to show, plus the time the requests
// take.
constexpr int kStatePolls = 100;

// `zarf view FILE --no-browser` on a free port of 127.0.0.1, stopped with
// SIGTERM when it goes.
class ViewProcess {
 public:
  // On any failure the members keep their defaults (port 0, empty token), which Started() reports
  // as false.
  explicit ViewProcess(const std::string& file) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs these actions in the order they were added: first its stdout becomes the
    // pipe's write end, then it drops the read end, which belongs to the parent.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string tool = ZARF_CLI;
    std::vector<std::string> args = {tool, "view", file, "--no-browser"};
    std::vector<char*> argv;
    // argv holds pointers into the strings of args, so args must stay alive and unchanged until
    // posix_spawn returns. The list has to end with a null pointer.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The pid is unspecified after a failed spawn, so it is set back to the value that the
    // destructor skips.
    if (posix_spawn(&pid_, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its own write end before it reads. Otherwise a child that died early
    // would not show as end of file, and the read would wait out the full start limit.
    close(out[1]);
    ReadAddress(out[0]);
    close(out[0]);
  }
  ~ViewProcess() {
    // The guard matters beyond a needless call: kill with pid -1 would signal every process this
    // user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child and also makes sure that it no longer uses the file when the fixture
    // goes, since the view is a local of the test body.
    waitpid(pid_, &status, 0);
    // A clean stop: also what the sanitizers report at exit.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "zarf view ended with status " << status;
  }

  bool Started() const { return port_ > 0 && !token_.empty(); }
  int Port() const { return port_; }
  const std::string& Token() const { return token_; }

  // GET with the token (unless `withToken` is false) and the Host header.
  httplib::Result Get(const std::string& target, bool withToken = true, const std::string& host = "") const {
    // A new client for each call, so no connection is carried over from one request to the next.
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10, 0);
    httplib::Headers headers;
    // Without an explicit host the HTTP library fills in the header itself, from the address and
    // port it connects to.
    if (!host.empty()) headers.emplace("Host", host);
    std::string url = target;
    // A target that already has a query, such as kSine, gets "&token=", a bare one like /api/tree
    // gets "?token=".
    if (withToken) url += (target.find('?') == std::string::npos ? "?token=" : "&token=") + token_;
    return client.Get(url.c_str(), headers);
  }

  Json GetJson(const std::string& target) const {
    const httplib::Result result = Get(target);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this method
    // returns one. A request with no answer yields an empty Json.
    EXPECT_TRUE(result) << target;
    if (!result) return Json{};
    EXPECT_EQ(200, result->status) << target << ": " << result->body;
    bool ok = false;
    Json json = JsonParser(result->body).Parse(&ok);
    EXPECT_TRUE(ok) << result->body;
    return json;
  }

  // Polls the state until `wanted` holds; false when it never did.
  template <typename Wanted>
  bool StateBecomes(Wanted wanted) const {
    for (int i = 0; i < kStatePolls; ++i) {
      const httplib::Result result = Get("/api/state");
      bool ok = false;
      // Parse sets ok while the argument of `wanted` is evaluated, so ok has to be tested after
      // the call. The predicate may therefore see the result of a failed parse, but its answer is
      // then discarded. A failed request just counts as not yet.
      if (result && result->status == 200 && wanted(JsonParser(result->body).Parse(&ok)) && ok) return true;
      std::this_thread::sleep_for(kStatePoll);
    }
    return false;
  }

 private:
  // Reads the printed address: http://127.0.0.1:PORT/?token=TOKEN.
  void ReadAddress(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    // A pipe can hand over the address in pieces. The token is known to be complete only once a
    // newline follows it.
    while (text.find("token=") == std::string::npos || text.find('\n', text.find("token=")) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd wait = {fd, POLLIN, 0};
      // The time left shrinks with each round, so output that trickles in cannot extend the
      // deadline.
      if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) return;
      char buffer[256];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      // Zero means end of file: the child ended or closed its stdout before it printed an address.
      if (n <= 0) return;
      text.append(buffer, static_cast<size_t>(n));
    }
    const size_t host = text.find("http://127.0.0.1:");
    if (host == std::string::npos) return;
    port_ = std::stoi(text.substr(host + 17));
    const size_t token = text.find("token=") + 6;
    token_ = text.substr(token, text.find('\n', token) - token);
  }

  pid_t pid_ = -1;
  int port_ = 0;
  std::string token_;
};

class ZarfView : public IoTempDirTest {
 protected:
  // A closed demo recording of 2000 values per sampled channel.
  std::string Demo(const std::string& name = "demo.zarf") {
    const std::string path = PathOf(name);
    const ToolRun run = RunTool({"demo", path, "--seconds", "2"}, dir_);
    EXPECT_EQ(0, run.status) << run.err;
    return path;
  }
};

// The query is already begun here, so the tests append further parameters with "&".
const char kSine[] = "/api/series?path=/'daq1'/'sine_5Hz'";

TEST_F(ZarfView, AnswersOnlyRequestsWithTheTokenAndItsOwnHost) {
  const ViewProcess view(Demo());
  ASSERT_TRUE(view.Started());
  const std::string port = ":" + std::to_string(view.Port());
  // The accepted hosts are the loopback names with the server's own port; a missing or different
  // port is refused as well. The token has to match as a whole: one extra character fails, and so
  // does a second token parameter after the right one.
  struct Case {
    std::string target;
    bool withToken;
    std::string host;
    int status;
  } cases[] = {
      {"/", true, "", 200},
      {"/", true, "localhost" + port, 200},
      {"/api/tree", true, "[::1]" + port, 200},
      {"/", false, "", 403},
      {"/api/tree", false, "", 403},
      {"/api/tree?token=" + std::string(32, '0'), false, "", 403},
      {"/api/tree?token=" + view.Token() + "x", false, "", 403},
      {"/api/tree?token=" + view.Token() + "&token=" + std::string(32, '0'), false, "", 403},
      {"/api/tree", true, "attacker.example" + port, 403},
      {"/api/tree", true, "127.0.0.1", 403},
      {"/api/tree", true, "127.0.0.1:1", 403},
      {"/nothing", true, "", 404},
  };
  for (const Case& c : cases) {
    const httplib::Result result = view.Get(c.target, c.withToken, c.host);
    ASSERT_TRUE(result) << c.target;
    EXPECT_EQ(c.status, result->status) << c.target << " Host: " << c.host;
  }
  const httplib::Result page = view.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(std::string::npos, page->body.find("uPlot"));
  // The page loads nothing from elsewhere.
  EXPECT_EQ(std::string::npos, page->body.find("src=\"http"));
  // With default-src 'none' the browser blocks each kind of resource that the policy does not
  // allow explicitly.
  EXPECT_NE(std::string::npos, page->get_header_value("Content-Security-Policy").find("default-src 'none'"));
}

TEST_F(ZarfView, RefusesMalformedSeriesRequests) {
  const ViewProcess view(Demo());
  ASSERT_TRUE(view.Started());
  const std::string sine = kSine;
  // x0 and x1 are valid only as a pair with x0 below x1, and both must be finite numbers without
  // trailing text; 1e999 overflows a double. A range that misses the data, such as 100 s to 200 s
  // of a 2 s recording, is still a valid request.
  struct Case {
    std::string target;
    int status;
  } cases[] = {
      {"/api/series", 400},
      {"/api/series?path=", 400},
      {"/api/series?path=daq1/sine_5Hz", 400},
      {"/api/series?path=/'daq1", 400},
      {"/api/series?path=/'daq1'", 400},
      {"/api/series?path=/'daq1'/'sine_5Hz'/'deeper'", 404},
      {"/api/series?path=/'nope'/'x'", 404},
      {"/api/series?path=/'daq2'/'events'", 400},
      {"/api/series?path=/" + std::string(5000, 'a'), 400},
      {sine + "&path=/'daq1'/'noise'", 400},
      {sine + "&axis=minutes", 400},
      {sine + "&columns=0", 400},
      {sine + "&columns=4097", 400},
      {sine + "&columns=-1", 400},
      {sine + "&columns=99999999999999999999999", 400},
      {sine + "&x0=1", 400},
      {sine + "&x1=1", 400},
      {sine + "&x0=5&x1=1", 400},
      {sine + "&x0=1&x1=1", 400},
      {sine + "&x0=nan&x1=1", 400},
      {sine + "&x0=0&x1=1e999", 400},
      {sine + "&x0=0&x1=1x", 400},
      {"/api/state?since=-1", 400},
      {sine + "&axis=index&x0=-1e300&x1=1e300", 200},
      {sine + "&axis=seconds&x0=100&x1=200", 200},
      {"/api/series?path=/'daq2'/'events'&x0=1e9&x1=2e9", 200},
  };
  for (const Case& c : cases) {
    const httplib::Result result = view.Get(c.target);
    ASSERT_TRUE(result) << c.target;
    EXPECT_EQ(c.status, result->status) << c.target << ": " << result->body;
  }
}

TEST_F(ZarfView, ReducesLongRangesAndSendsShortOnesInFull) {
  const ViewProcess view(Demo());
  ASSERT_TRUE(view.Started());
  // 2000 values in 100 columns make 20 values a column, each column reduced to one entry in lo and
  // one in hi.
  const Json whole = view.GetJson(std::string(kSine) + "&axis=seconds&columns=100");
  EXPECT_TRUE(whole["envelope"].flag);
  EXPECT_EQ(2000, whole["count"].number);
  EXPECT_EQ(100u, whole["lo"].items.size());
  EXPECT_EQ(100u, whole["hi"].items.size());
  EXPECT_EQ(0, whole["first"].number);
  EXPECT_EQ(1999, whole["last"].number);

  // 0.5 s to 0.6 s at 1 kHz, one value more on each side.
  const Json zoomed = view.GetJson(std::string(kSine) + "&axis=seconds&columns=100&x0=0.5&x1=0.6");
  EXPECT_FALSE(zoomed["envelope"].flag);
  // At 1 kHz the range covers indexes 500 to 600. The extra neighbours make it 499 to 601, both
  // inclusive, which is 601 - 499 + 1 = 103 values.
  EXPECT_EQ(499, zoomed["first"].number);
  EXPECT_EQ(601, zoomed["last"].number);
  ASSERT_EQ(103u, zoomed["y"].items.size());
  // Entry 0 is the neighbour at index 499, so entry 1 is the first value inside the range, at 0.5
  // s.
  EXPECT_NEAR(0.5, zoomed["x"][1].number, 1e-12);
  EXPECT_NEAR(std::sin(2 * M_PI * 5 * 0.5), zoomed["y"][1].number, 1e-12);

  // A range past the last index, 1999, is answered with empty arrays and not with an error.
  const Json outside = view.GetJson(std::string(kSine) + "&axis=index&x0=5000&x1=6000");
  EXPECT_EQ(0u, outside["x"].items.size());
}

TEST_F(ZarfView, KeepsServingWhenTheFileIsTruncatedDeletedAndWrittenAgain) {
  const std::string path = Demo();
  const std::string bytes = ReadFile(path);
  // The index file is removed before the server starts, so one found later can only have been
  // written while the server ran.
  ASSERT_EQ(0, std::remove((path + "_index").c_str()));
  const ViewProcess view(path);
  ASSERT_TRUE(view.Started());
  EXPECT_EQ(7u, view.GetJson("/api/tree")["tree"]["groups"][0]["channels"].items.size() +
                    view.GetJson("/api/tree")["tree"]["groups"][1]["channels"].items.size());
  // The server only reads: no index file appears beside the data file.
  EXPECT_FALSE(std::filesystem::exists(path + "_index"));

  std::filesystem::resize_file(path, 100);
  EXPECT_TRUE(view.StateBecomes([](const Json& state) { return state["notice"].text == "the file was truncated"; }));
  const httplib::Result series = view.Get(kSine);
  ASSERT_TRUE(series);
  // Which of these comes depends on what the server has open at that moment; the point is that it
  // still answers.
  EXPECT_TRUE(series->status == 503 || series->status == 200 || series->status == 404) << series->status;

  ASSERT_EQ(0, std::remove(path.c_str()));
  EXPECT_TRUE(view.StateBecomes([](const Json& state) {
    return state["notice"].text == "the file was deleted" && !state["open"].flag;
  }));
  const httplib::Result gone = view.Get(kSine);
  ASSERT_TRUE(gone);
  EXPECT_EQ(503, gone->status);
  // The tree request itself still succeeds, since GetJson expects status 200; only its tree is
  // null while no file is open.
  EXPECT_TRUE(view.GetJson("/api/tree")["tree"].kind == Json::Kind::kNull);

  WriteFile(path, bytes);
  EXPECT_TRUE(view.StateBecomes([](const Json& state) { return state["open"].flag; }));
  EXPECT_EQ(2000, view.GetJson(kSine)["count"].number);
  EXPECT_FALSE(std::filesystem::exists(path + "_index"));

  // Another recording renamed over it: a new file under the same name.
  const std::string other = PathOf("other.zarf");
  ASSERT_EQ(0, RunTool({"demo", other, "--seconds", "1"}, dir_).status);
  // The rename swaps the file in one step, so the server meets either the old recording or the
  // whole new one. The new one lasts 1 s, and its 1000 values tell it from the old 2000.
  std::filesystem::rename(other, path);
  EXPECT_TRUE(view.StateBecomes([](const Json& state) {
    return state["notice"].text == "the file was replaced" && state["open"].flag;
  }));
  EXPECT_EQ(1000, view.GetJson(kSine)["count"].number);
}

// A handle of this process that has the file open for writing holds the
// library's lock, and the view, another process, says the file is being
// written until the handle closes.
TEST_F(ZarfView, TellsAWriterByItsLockOnTheFile) {
  const std::string path = Demo();
  const ViewProcess view(path);
  ASSERT_TRUE(view.Started());
  // Waiting for the idle state first makes sure that the later change to writing comes from the
  // handle opened below.
  EXPECT_TRUE(view.StateBecomes([](const Json& state) { return state["open"].flag && !state["writing"].flag; }));
  uint64_t writer = ZRF_FILE_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_OPEN, ZRF_OPEN_FLAG_NO_DEFAULT_EXT,
                                 ZRF_FORMAT_VERSION_4713, &writer));
  EXPECT_TRUE(view.StateBecomes([](const Json& state) { return state["writing"].flag; }));
  ASSERT_EQ(0, ZrfFileClose_NT(writer));
  EXPECT_TRUE(view.StateBecomes([](const Json& state) { return !state["writing"].flag; }));
}

TEST_F(ZarfView, RefusesAWrongCommandLine) {
  EXPECT_EQ(2, RunTool({"view"}, dir_).status);
  // 70000 is above 65535, the highest TCP port.
  EXPECT_EQ(2, RunTool({"view", "a.zarf", "--port", "70000"}, dir_).status);
  EXPECT_EQ(2, RunTool({"view", "a.zarf", "--port", "x"}, dir_).status);
}

}  // namespace
