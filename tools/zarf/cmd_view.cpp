// zarf view: a live view of a file in the web browser.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "live_file.h"
#include "view_server.h"
#include "view_token.h"

// Serves a page about one file from a background thread while the main thread waits for a reason
// to stop. Run blocks the stop signals before it creates any thread, binds the server, prints the
// address and then starts serving. The main loop wakes every tick to look for a signal and, with
// --until-closed, to see whether a writer is still there. Either way out leads through Stop and
// then the join of the serving thread.
extern char** environ;

namespace {

const char kManual[] =
    "NAME\n"
    "    zarf view - show a file, live while it is written, in the web browser\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf view FILE [--port N] [--host H] [--no-browser] [--until-closed]\n"
    "\n"
    "DESCRIPTION\n"
    "    Starts a web server on this machine, prints the address of its page\n"
    "    and opens it in the default browser (xdg-open). The page shows the\n"
    "    groups and channels of FILE with their properties, units, data types\n"
    "    and value counts, and plots the channels chosen in it against time\n"
    "    (from wf_start_time, wf_start_offset and wf_increment) or the sample\n"
    "    index; drag to zoom, shift-drag or the wheel to pan and zoom.\n"
    "\n"
    "    While another process writes FILE, the page follows it: within a\n"
    "    second of each flush to disk the counts, the new channels and\n"
    "    properties and the plots are brought up to date. It stops following\n"
    "    when the writer closes the file, or on Pause. A writer is told by the\n"
    "    lock that a program writing through the library holds on the file\n"
    "    while it has it open, whichever user runs it. A long channel is\n"
    "    reduced on the server, while it is read, to the least and greatest\n"
    "    value of each pixel column; zooming in fetches the visible range at\n"
    "    full resolution.\n"
    "\n"
    "    The server only reads FILE (it never writes an index file beside\n"
    "    it) and keeps going when FILE is truncated, replaced or deleted. It\n"
    "    answers only requests that carry the random token of the printed\n"
    "    address and name it as their host. The page loads nothing from\n"
    "    elsewhere. Ctrl-C stops the server.\n"
    "\n"
    "OPTIONS\n"
    "    --port N         the port to listen on (default: a free one)\n"
    "    --host H         the address to listen on (default 127.0.0.1); any\n"
    "                     other lets other machines reach the page\n"
    "    --no-browser     print the address, do not open a browser\n"
    "    --until-closed   stop once no writer has held the lock on FILE for\n"
    "                     two seconds\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when stopped; 1 when the server cannot start; 2 for a wrong\n"
    "    command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf view run.zarf\n"
    "    zarf demo run.zarf --seconds 60 --realtime & zarf view run.zarf\n";

constexpr int kMaxPort = 65535;
// Sets how quickly Ctrl-C is noticed and how often the state of the writer is looked at.
constexpr auto kTick = std::chrono::milliseconds(100);
// How long --until-closed waits after the writer went, so that the page
// shows the finished file.
constexpr auto kClosedGrace = std::chrono::seconds(2);

bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

// Opens the page with xdg-open, which returns at once; failure only warns.
void OpenBrowser(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends the browser launcher's output to /dev/null, so that its messages do not mix with the
  // address and the later lines on the terminal.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string program = "xdg-open";
  // posix_spawnp wants pointers to non-const char but does not change the strings. The array must
  // end with a null pointer.
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // Returns the error number itself instead of setting errno, so 0 is success.
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    std::fprintf(stderr, "zarf view: could not start a browser (xdg-open); open the address by hand\n");
    return;
  }
  // A child that has ended stays a zombie until it is waited for. The detached thread does that
  // without holding up the server; it copies pid because this function returns before the thread
  // is done.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// Whether SIGINT or SIGTERM arrived within one tick; both are blocked in
// every thread, so they only arrive here.
bool StopAsked(const sigset_t& signals) {
  // 100 ms are 100,000,000 ns. The nanosecond field must stay below one second, so kTick cannot
  // grow to a full second without filling the seconds field too.
  const timespec tick = {0, std::chrono::duration_cast<std::chrono::nanoseconds>(kTick).count()};
  // Returns the signal number, or -1 when the tick passes without one. The wait is also the pause
  // of the main loop, which has no other sleep.
  return sigtimedwait(&signals, nullptr, &tick) > 0;
}

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"port", 0, true}, {"host", 0, true}, {"no-browser"}, {"until-closed"}});
  if (args.Positional().size() != 1) UsageError("needs exactly one FILE");
  const uint64_t port = args.Count("port", 0);
  // Checked while the number is still 64 bits wide, since the cast to int below could turn a huge
  // value into a valid port.
  if (port > kMaxPort) UsageError("--port must be at most 65535");
  const std::string host = args.Value("host", "127.0.0.1");
  if (host.empty()) UsageError("--host needs an address");
  if (!IsLoopback(host)) {
    std::fprintf(stderr, "zarf view: warning: listening on %s: other machines may reach the page (the token still "
                 "guards it)\n", host.c_str());
  }

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // New threads inherit the signal mask, so this has to come before the first one is created. In a
  // thread that does not block them, SIGINT or SIGTERM would end the process without the orderly
  // stop below.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // Declared before the server that is given it, and so destroyed after it.
  LiveFile file(args.Positional()[0]);
  ViewServer server(file, RandomToken());
  // Must come before the address is printed: with port 0 the system picks the port during the
  // bind.
  server.Bind(host, static_cast<int>(port));
  std::printf("zarf view of %s at\n%s\n", file.Path().c_str(), server.Url().c_str());
  // Output to a pipe is buffered in full, and a program waiting for the address would not see it
  // while the server runs.
  std::fflush(stdout);
  std::thread serving([&server] { server.Serve(); });
  if (!args.Has("no-browser")) OpenBrowser(server.Url());

  const bool untilClosed = args.Has("until-closed");
  // Starts at the present, so a file that no writer has open is still shown for the full grace
  // time.
  auto lastWriter = std::chrono::steady_clock::now();
  while (!StopAsked(signals)) {
    if (!untilClosed) continue;
    const auto now = std::chrono::steady_clock::now();
    if (file.State().writing) lastWriter = now;
    // A writer last seen at 10.0 s ends the loop at about 12.0 s. One that comes back at 11.5 s
    // moves the limit to 13.5 s or later.
    if (now - lastWriter >= kClosedGrace) break;
  }
  server.Stop();
  // The thread must be joined before it is destroyed, or the program is terminated; Stop comes
  // first because the join waits for Serve to return.
  serving.join();
  std::printf("zarf view stopped\n");
  return kExitOk;
}

}  // namespace

const Command kViewCommand = {"view", "show a file, live while it is written, in the web browser", kManual, Run};
