// zarf: inspect, dump, plot, check, maintain and record ZARF files.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli_error.h"
#include "commands.h"
#include "read_only_file.h"
#include "zarf.h"

namespace {

// This table drives both the command lookup and the list in the overview, which prints in this
// order. A command without an entry here cannot be run.
const Command* const kCommands[] = {&kInfoCommand,   &kDumpCommand,    &kPlotCommand,   &kCheckCommand,
                                    &kDefragCommand, &kConvertCommand, &kDeleteCommand, &kRepairCommand,
                                    &kDemoCommand,   &kLsCommand,      &kDiffCommand,   &kCopyCommand,
                                    &kViewCommand};

// First half of the overview; it stops right after the COMMANDS heading so that PrintOverview can
// fill in the list from kCommands.
const char kOverview[] =
    "NAME\n"
    "    zarf - inspect, dump, plot, check, maintain and record ZARF files\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf COMMAND [ARGUMENTS...]\n"
    "    zarf COMMAND --help\n"
    "    zarf --help | --version\n"
    "\n"
    "DESCRIPTION\n"
    "    ZARF files hold measurement data: a file object, groups, and channels\n"
    "    of values in groups, each with typed properties. zarf works on them\n"
    "    through libzarf, the library that writes and reads them.\n"
    "\n"
    "    Channels are named by their object path, /'group'/'channel' (an\n"
    "    apostrophe inside a name is written twice), or as GROUP/CHANNEL.\n"
    "    Quote object paths for the shell: zarf dump run.zarf \"/'daq'/'volts'\".\n"
    "\n"
    "COMMANDS\n";

const char kOverviewEnd[] =
    "\n"
    "EXIT STATUS\n"
    "    0 on success, 1 when the command failed, 2 for a wrong command line\n"
    "    (zarf check: 1 when it found problems, 2 when the file cannot be read;\n"
    "    zarf diff: 1 when the files differ, 2 when one cannot be read).\n"
    "    Errors are one line on stderr that names the problem and the\n"
    "    library's code, for example \"not a ZARF file (code -2503)\".\n"
    "\n"
    "EXAMPLES\n"
    "    zarf demo run.zarf --seconds 5         record a simulated acquisition\n"
    "    zarf info run.zarf                     what the file holds\n"
    "    zarf dump run.zarf daq1/sine_5Hz --count 10\n"
    "    zarf plot run.zarf daq1/sine_5Hz daq1/noise -o run.svg\n"
    "    zarf check run.zarf && echo sound\n";

void PrintOverview() {
  std::fputs(kOverview, stdout);
  // Names are padded to nine columns to line up the summaries: a two-letter name gets seven spaces
  // and then the separating one.
  for (const Command* command : kCommands) std::printf("    %-9s %s\n", command->name, command->summary);
  std::fputs(kOverviewEnd, stdout);
}

// Whether --help or -h comes before any "--".
bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // What follows -- is a plain argument, so the arguments -- -h give false and the command runs.
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

int PrintVersion() {
  char* version = nullptr;
  // A failed query does not fail the command: the tool's own version still prints, with "unknown"
  // for the library, and the exit status stays kExitOk.
  const int32_t code = ZrfGetDllVersion_NT(&version);
  const std::string library = code == 0 ? TakeString(version) : "unknown";
  std::printf("zarf %s (libzarf %s)\n", ZARF_TOOL_VERSION, library.c_str());
  return kExitOk;
}

}  // namespace

// The fixed words are matched before the command table, so a command named help could never be
// reached. What a command's run returns becomes the exit status of the process.
int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintOverview();
    // Running without arguments prints the same text as --help but counts as a wrong command line.
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    // A command name after help prints that command's manual; an unknown name falls through to the
    // general overview and still succeeds.
    if (args.size() > 1) {
      for (const Command* command : kCommands) {
        if (args[1] == command->name) {
          std::fputs(command->manual, stdout);
          return kExitOk;
        }
      }
    }
    PrintOverview();
    return kExitOk;
  }
  if (args[0] == "--version") return PrintVersion();
  for (const Command* command : kCommands) {
    if (args[0] != command->name) continue;
    // The command gets its arguments without its own name: zarf dump run.zarf passes a list
    // holding just run.zarf.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Checked before run, so the manual appears even when required arguments are absent.
    if (AsksForHelp(rest)) {
      std::fputs(command->manual, stdout);
      return kExitOk;
    }
    try {
      return command->run(rest);
    } catch (const CliError& error) {
      // A CliError brings its own exit status, and the usage status adds the pointer to the
      // manual. Other standard exceptions end as kExitFailure.
      if (error.exitStatus == kExitUsage) {
        std::fprintf(stderr, "zarf %s: %s (see: zarf %s --help)\n", command->name, error.what(), command->name);
      } else {
        std::fprintf(stderr, "zarf %s: %s\n", command->name, error.what());
      }
      return error.exitStatus;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "zarf %s: %s\n", command->name, error.what());
      return kExitFailure;
    }
  }
  std::fprintf(stderr, "zarf: unknown command \"%s\"; see: zarf --help\n", args[0].c_str());
  return kExitUsage;
}
