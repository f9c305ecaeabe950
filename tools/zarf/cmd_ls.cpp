// zarf ls: one line per object of a file.
#include <cstdio>

#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "file_info.h"

namespace {

// Lists a file's objects one per line by gathering them with GatherNamedObjects and formatting
// them with ListingText, the same pair of calls that zarf info --brief makes, so a change to
// either shows in both commands.
const char kManual[] =
    "NAME\n"
    "    zarf ls - list the objects of a ZARF file, one line each\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf ls FILE [OBJECT_PATH...]\n"
    "\n"
    "DESCRIPTION\n"
    "    Prints one line per object, in the file's order: the file object\n"
    "    \"/\", every group and every channel, each with its object path and\n"
    "    kind. A channel's line goes on with its stored data type (followed\n"
    "    by \">\" and the type it is scaled to, when it has scaling\n"
    "    information), its number of values and its unit (the \"unit_string\"\n"
    "    property). Columns are aligned with blanks.\n"
    "\n"
    "    Given OBJECT_PATHs, lists only those objects: \"/\", a group\n"
    "    (/'daq1' or daq1) with its channels, or a channel (/'daq1'/'sine_5Hz'\n"
    "    or daq1/sine_5Hz). Nothing is written beside FILE.\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success; 1 when the file cannot be read or an object is not in\n"
    "    it; 2 for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf ls run.zarf\n"
    "    zarf ls run.zarf daq2\n";

int Run(const std::vector<std::string>& argv) {
  // The empty list declares no options of its own; the arguments are the file and, after it,
  // object paths.
  const CliArgs args(argv, {});
  if (args.Positional().empty()) UsageError("needs a FILE");
  // The listing is finished before the first byte is written, so an error while gathering leaves
  // no partial list.
  const std::string text = ListingText(GatherNamedObjects(args.Positional()));
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kExitOk;
}

}  // namespace

// Must stay outside the unnamed namespace that hides Run and kManual, since it is this file's only
// way to be reached from elsewhere.
const Command kLsCommand = {"ls", "list the objects of a file, one line each", kManual, Run};
