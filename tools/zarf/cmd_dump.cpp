// zarf dump: channel values as a table.
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "dump_table.h"
#include "zarf.h"

namespace {

// Prints channel values as table rows, either once or continuously while the file grows. Run turns
// the command line into DumpOptions, builds a DumpTable and writes its header, then prints one
// range of rows or enters Follow. Follow remembers the next unprinted row and goes round: print
// the complete rows, check the reasons to stop, sleep, and reopen the table when the file's stamp
// changed. The signal handler reaches that loop through one shared flag, stopRequested. Row ranges
// include their start and exclude their end.
const char kManual[] =
    "NAME\n"
    "    zarf dump - print channel values as a CSV or TSV table\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf dump FILE [CHANNEL_PATH...] [--start N] [--count N] [--raw]\n"
    "              [--format csv|tsv] [--names path|short]\n"
    "              [--time relative|absolute]\n"
    "              [--follow [--interval S] [--timeout S]]\n"
    "\n"
    "DESCRIPTION\n"
    "    Prints one row per sample index and one column per channel, after a\n"
    "    header row of the channels' object paths; the first column is the\n"
    "    sample index. Without CHANNEL_PATH every channel of the file is\n"
    "    printed. A channel shorter than the others leaves its cells empty.\n"
    "\n"
    "    With --time a second column, \"time\", holds the time of each row from\n"
    "    the channels' waveform properties: wf_start_offset + index *\n"
    "    wf_increment seconds (wf_start_offset counts as 0 when absent), or\n"
    "    that many seconds after wf_start_time as ISO 8601 UTC. Every channel\n"
    "    needs these properties, with the same values.\n"
    "\n"
    "    With --follow, zarf dump keeps printing rows as another process\n"
    "    appends values to FILE, like tail -f: it opens FILE again whenever\n"
    "    the data file changed and prints each row once every channel holds a\n"
    "    value for it. It stops after --count rows, after --timeout seconds\n"
    "    without a new row, or on SIGINT or SIGTERM, and then prints the rows\n"
    "    that only some channels reached, so that the output is what zarf dump\n"
    "    prints of the file at that moment. The channels must exist when it\n"
    "    starts; channels added later are not shown.\n"
    "\n"
    "    A CHANNEL_PATH is an object path such as /'daq1'/'sine_5Hz' or, for\n"
    "    convenience, GROUP/CHANNEL (split at the first \"/\"; use the object\n"
    "    path for names that hold a \"/\").\n"
    "\n"
    "    Channels with scaling information are printed as scaled values.\n"
    "    Numbers are printed in the shortest form that reads back exactly;\n"
    "    timestamps in ISO 8601 UTC with fractional seconds (seconds counted\n"
    "    from 1970-01-01T00:00:00Z); complex numbers as RE+IMi. In CSV,\n"
    "    string values are always quoted, inner quotes doubled (RFC 4180);\n"
    "    in TSV, backslash, tab, CR and LF in a value are written as \\\\, \\t,\n"
    "    \\r and \\n.\n"
    "\n"
    "OPTIONS\n"
    "    --start N     first sample index to print (default 0)\n"
    "    --count N     number of rows to print (default: up to the longest channel)\n"
    "    --raw         print the stored values of scaled channels, not the scaled ones\n"
    "    --format F    csv (default) or tsv\n"
    "    --names N     column names: path (default), the object paths; short,\n"
    "                  the channel names, GROUP/CHANNEL where several groups\n"
    "                  have a channel of that name\n"
    "    --time T      add a time column: relative (seconds) or absolute\n"
    "    --follow      go on printing the values other processes append\n"
    "    --interval S  with --follow: seconds between looks at FILE (default 0.2)\n"
    "    --timeout S   with --follow: stop when no row arrived for S seconds\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success, also when --follow ends by a signal; 1 when the file or\n"
    "    a channel cannot be read; 2 for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf dump run.zarf\n"
    "    zarf dump run.zarf daq1/sine_5Hz \"/'daq2'/'events'\" --start 100 --count 20\n"
    "    zarf dump run.zarf daq2/thermocouple --raw --format tsv > counts.tsv\n"
    "    zarf dump run.zarf daq1/sine_5Hz daq1/noise --names short --time relative\n"
    "    zarf dump growing.zarf daq1/sine_5Hz --follow --timeout 10\n";

// The type and volatile are what the language asks of a variable that a signal handler writes and
// normal code reads.
volatile std::sig_atomic_t stopRequested = 0;

// Does nothing but set the flag, since little else is allowed in a signal handler; Follow polls it
// and does the final printing itself.
void RequestStop(int) { stopRequested = 1; }

// SIGINT and SIGTERM end a follow gracefully while it lives; the handlers
// before it come back when it goes.
class StopSignals {
 public:
  StopSignals() {
    // Cleared before the handlers are installed: a request left from before cannot end this
    // follow, and a signal that arrives right after installing is not lost.
    stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    // The last argument receives the previous action, which the destructor puts back.
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  // A copy would restore the old handlers a second time, and too early if it died first.
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction oldInt_ {}, oldTerm_ {};
};

// Seconds on the monotonic clock, so setting the system time does not disturb the timeout. Only
// differences between two calls mean anything.
double Now() {
  timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Sleeps; a signal cuts it short.
void Pause(double seconds) {
  timespec pause {};
  pause.tv_sec = static_cast<time_t>(seconds);
  // The fraction becomes nanoseconds: 1.25 gives 1 second and 250000000 nanoseconds. The rest of
  // an interrupted sleep is dropped, so the caller soon gets back to its stop check.
  pause.tv_nsec = static_cast<long>((seconds - static_cast<double>(pause.tv_sec)) * 1e9);
  nanosleep(&pause, nullptr);
}

// What a look at the data file compares: its size and modification time.
struct FileStamp {
  // No existing file has size -1, so the default stamp stands for a file that cannot be looked at.
  off_t size = -1;
  timespec modified{};
  // Size and time are both compared, down to nanoseconds, so a rewrite that keeps the size is
  // noticed by its time.
  bool operator!=(const FileStamp& other) const {
    return size != other.size || modified.tv_sec != other.modified.tv_sec ||
           modified.tv_nsec != other.modified.tv_nsec;
  }
};

FileStamp StampOf(const std::string& path) {
  struct stat status {};
  FileStamp stamp;
  // On failure the default stamp is returned: a file that vanishes counts as changed, while two
  // failed looks in a row compare equal.
  if (stat(path.c_str(), &status) == 0) {
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
  }
  return stamp;
}

void Follow(DumpTable& table, const DumpOptions& options) {
  // Lives until the function returns, so a signal during the final printing also only sets the
  // flag and does not cut the output off.
  const StopSignals signals;
  // The row to stop before: start 100 and count 20 give 120. The second test is written as a
  // subtraction so that it cannot overflow; a sum beyond ZRF_COUNT_UNLIMITED is treated as no
  // limit.
  const uint64_t limit =
      options.count == ZRF_COUNT_UNLIMITED || options.count > ZRF_COUNT_UNLIMITED - options.start
          ? ZRF_COUNT_UNLIMITED
          : options.start + options.count;
  uint64_t next = options.start;
  FileStamp seen = StampOf(table.DataPath());
  double lastRow = Now();
  while (true) {
    if (table.IsOpen()) {
      const uint64_t end = std::min(table.CompleteRows(), limit);
      // False when nothing new arrived, when the start row is not reached yet or when the file got
      // shorter, so no row is printed twice.
      if (end > next) {
        table.Print(next, end);
        next = end;
        // Restarted by printed rows only; a file that changes without completing a row still runs
        // into the timeout.
        lastRow = Now();
      }
    }
    // Checked after printing, so rows already available go out before the loop ends. With a count
    // of 0 the loop ends here in its first round.
    if (next >= limit || stopRequested != 0) break;
    // A timeout of 0, the default, means waiting without end.
    if (options.timeout > 0 && Now() - lastRow >= options.timeout) break;
    Pause(options.interval);
    // Taken before reopening: values appended meanwhile make the next stamp differ, so they are
    // picked up in the next round.
    const FileStamp now = StampOf(table.DataPath());
    // A table that is not open is retried each round even if the stamp stays the same; seen moves
    // on only after a successful reopening.
    if (now != seen || !table.IsOpen()) {
      if (table.Reopen()) seen = now;
    }
  }
  // The rows only some channels reached, as a plain dump prints them.
  if (!table.IsOpen() && !table.Reopen()) return;
  // Continues at next, so nothing is repeated: if one channel has 120 values and another 100, the
  // loop printed up to row 99 and this adds rows 100 to 119.
  const uint64_t end = std::min(table.LongestRows(), limit);
  if (end > next) table.Print(next, end);
}

DumpOptions ParseOptions(const CliArgs& args) {
  DumpOptions options;
  const std::string formatName = args.Value("format", "csv");
  if (formatName != "csv" && formatName != "tsv") UsageError("--format must be csv or tsv, not \"" + formatName + "\"");
  options.format = formatName == "csv" ? TableFormat::kCsv : TableFormat::kTsv;
  const std::string names = args.Value("names", "path");
  if (names != "path" && names != "short") UsageError("--names must be path or short, not \"" + names + "\"");
  options.shortNames = names == "short";
  if (args.Has("time")) {
    const std::string time = args.Value("time");
    if (time != "relative" && time != "absolute") {
      UsageError("--time must be relative or absolute, not \"" + time + "\"");
    }
    options.time = time == "relative" ? TimeColumn::kRelative : TimeColumn::kAbsolute;
  }
  options.start = args.Count("start", 0);
  options.count = args.Count("count", ZRF_COUNT_UNLIMITED);
  options.raw = args.Has("raw");
  options.follow = args.Has("follow");
  // Checked by presence, because the values read below fall back to their defaults and would not
  // show that the option was given.
  if (!options.follow && (args.Has("interval") || args.Has("timeout"))) {
    UsageError("--interval and --timeout go with --follow");
  }
  options.interval = args.Positive("interval", kDefaultFollowInterval);
  options.timeout = args.Positive("timeout", 0);
  return options;
}

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"start", 0, true},
                            {"count", 0, true},
                            {"raw"},
                            {"format", 0, true},
                            {"names", 0, true},
                            {"time", 0, true},
                            {"follow"},
                            {"interval", 0, true},
                            {"timeout", 0, true}});
  if (args.Positional().empty()) UsageError("needs a FILE");
  const DumpOptions options = ParseOptions(args);
  // The first positional argument is the file and the rest are channels. The check for an empty
  // list above must come first, or begin() + 1 would run past the end.
  const std::vector<std::string> channelArgs(args.Positional().begin() + 1, args.Positional().end());
  DumpTable table(options, args.Positional()[0], channelArgs);
  const std::string header = table.Header();
  std::fwrite(header.data(), 1, header.size(), stdout);
  if (options.follow) {
    std::fflush(stdout);  // a follower's reader sees the header at once
    Follow(table, options);
    return kExitOk;
  }
  const uint64_t longest = table.LongestRows();
  const uint64_t start = options.start;
  // Limits the count to the rows left before adding, so the sum cannot overflow: with 500 rows,
  // start 450 and count 100 it ends at 500. A start at or beyond the longest channel gives an
  // empty range.
  const uint64_t end = start >= longest ? start : start + std::min(options.count, longest - start);
  table.Print(start, end);
  return kExitOk;
}

}  // namespace

const Command kDumpCommand = {"dump", "print channel values as CSV or TSV", kManual, Run};
