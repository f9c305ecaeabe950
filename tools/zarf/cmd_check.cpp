// zarf check: whether a file is sound, in plain words.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "channel_arg.h"
#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "read_only_file.h"
#include "segment_survey.h"
#include "zarf.h"

namespace {

// Checks one file and prints either a single line saying it is sound or a list of problems. Run
// opens the file, then gathers findings from the open status, a survey of the segments and a trial
// read of each channel's last value through ReadLast. Findings are collected first and printed
// together, because the first output line gives their number. A file that cannot be opened ends
// the run early with its own status.
const char kManual[] =
    "NAME\n"
    "    zarf check - tell whether a ZARF file is sound\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf check FILE\n"
    "\n"
    "DESCRIPTION\n"
    "    Opens FILE read-only as the library does and reports, in plain words,\n"
    "    what it found wrong:\n"
    "      - the index file is out of step with the data file (the library\n"
    "        ignores it and reads the data file instead);\n"
    "      - the last segment is incomplete (the writer did not close the\n"
    "        file, or the file was cut short): its values are read up to the\n"
    "        end of the file, and the library will not append to it;\n"
    "      - defragmenting is recommended (many small segments, or a large\n"
    "        index file);\n"
    "      - objects deeper than a channel were skipped;\n"
    "      - a channel's values cannot be read.\n"
    "    The last value of every channel is read to make sure its data is\n"
    "    there. A missing index file is written anew by the open.\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when the file is sound, 1 when problems were found, 2 when the file\n"
    "    cannot be read at all (or for a wrong command line).\n"
    "\n"
    "EXAMPLES\n"
    "    zarf check run.zarf\n"
    "    for f in *.zarf; do zarf check \"$f\" > /dev/null || echo \"$f\"; done\n";

// Kept apart from kExitFailure, which here means the file was read and problems were found.
constexpr int kExitCannotRead = 2;

// Reads the channel's last value; the library's code when that fails.
int32_t ReadLast(const ReadOnlyFile& file, uint64_t channel, uint64_t values) {
  // An empty channel has nothing to read, and values - 1 would wrap round to UINT64_MAX.
  if (values == 0) return 0;
  uint32_t type = 0;
  int32_t code = ZrfObjRawGetType_NT(&type, file.Handle(), channel);
  if (code != 0) return code;
  if (type == ZRF_TYPE_STRING) {
    char** strings = nullptr;
    uint64_t count = 1;
    code = ZrfObjRawGetStringU_NT(&strings, nullptr, values - 1, &count, file.Handle(), channel, 1);
    // The array is released whatever the code, but its slots are read just after a success, when
    // count says how many were filled.
    if (strings != nullptr) {
      for (uint64_t i = 0; code == 0 && i < count; ++i) ZrfMemFree_NT(reinterpret_cast<void**>(&strings[i]));
      ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
    }
    // A call that succeeds without delivering the one value asked for counts as a failed read.
    // This is how a channel whose data ends too early is noticed.
    return code == 0 && count != 1 ? ZRF_ERR_READ_FAILED : code;
  }
  // Sixteen bytes is also the room ChannelReader allows for each value; the content is thrown
  // away, as just the outcome matters.
  alignas(16) unsigned char value[16];
  uint64_t count = 1;
  code = ZrfObjRawGet_NT(value, values - 1, &count, file.Handle(), channel, 1);
  return code == 0 && count != 1 ? ZRF_ERR_READ_FAILED : code;
}

int Run(const std::vector<std::string>& argv) {
  // No options are declared, so anything with a dash other than help and "--" is a usage error.
  const CliArgs args(argv, {});
  if (args.Positional().size() != 1) UsageError("needs exactly one FILE");
  const std::string path = args.Positional()[0];
  // Declared outside the try block because the file is needed after it.
  std::unique_ptr<ReadOnlyFile> file;
  // Caught here because a CliError passing through would carry its own status, not
  // kExitCannotRead. The verdict goes to standard output and the reason to standard error, so
  // discarding one keeps the other.
  try {
    file = std::make_unique<ReadOnlyFile>(path);
  } catch (const CliError& error) {
    std::printf("%s: cannot be read\n", path.c_str());
    std::fprintf(stderr, "zarf check: %s\n", error.what());
    return kExitCannotRead;
  }

  std::vector<std::string> problems;
  const uint32_t status = file->OpenStatus();
  if ((status & ZRF_OPEN_STATUS_INDEX_IGNORED) != 0) {
    problems.push_back(
        "the index file is out of step with the data file: it was ignored and the data file read instead "
        "(zarf defrag writes a fresh one)");
  }
  // The survey is used twice: for completeness here, and for the segment count in the messages
  // below.
  const SegmentSurvey survey = SurveySegments(file->Path());
  if (!survey.lastSegmentComplete) {
    problems.push_back(
        "the last segment is incomplete: the file was not closed properly or was cut short; its values are "
        "read up to the end of the file, and the library will not append to it");
  }
  if ((status & ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED) != 0) {
    problems.push_back("defragmenting is recommended (" + std::to_string(survey.segments) +
                       " segments; zarf defrag rewrites the file compactly)");
  }
  if (file->SkippedSubObjects()) {
    problems.push_back(
        "objects deeper than a channel were skipped: they cannot be read, and the file cannot be rewritten");
  }
  uint64_t channels = 0;
  for (const ChannelArg& channel : AllChannels(*file)) {
    ++channels;
    uint64_t values = ZRF_COUNT_UNLIMITED;
    int32_t code = ZrfObjRawGetCnt_NT(&values, 0, 1, file->Handle(), channel.object);
    // The last value is read just when the count is known. For 100 values, ReadLast asks for the
    // one at index 99.
    if (code == 0) code = ReadLast(*file, channel.object, values);
    // A failing channel is noted and the loop goes on, so one run reports all the unreadable
    // channels.
    if (code != 0) problems.push_back("the values of " + channel.path + " cannot be read: " + CodeMessage(code));
  }

  // Every finding is a problem here, even a mere recommendation to defragment, so it alone makes
  // the exit status 1.
  if (problems.empty()) {
    std::printf("%s: sound (version %u, %llu segment%s, %llu channel%s)\n", path.c_str(), file->Version(),
                static_cast<unsigned long long>(survey.segments), survey.segments == 1 ? "" : "s",
                static_cast<unsigned long long>(channels), channels == 1 ? "" : "s");
    return kExitOk;
  }
  std::printf("%s: %zu problem%s\n", path.c_str(), problems.size(), problems.size() == 1 ? "" : "s");
  for (const std::string& problem : problems) std::printf("  - %s\n", problem.c_str());
  return kExitFailure;
}

}  // namespace

// The one name this code offers to the rest of the program; the manual and Run are reached through
// it.
const Command kCheckCommand = {"check", "report what is wrong with a file, in plain words", kManual, Run};
