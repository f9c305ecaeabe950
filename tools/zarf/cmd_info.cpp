// zarf info: what a file holds.
#include <cstdio>

#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "file_info.h"

namespace {

// Shows what a file holds, as a readable tree, a JSON document or one line per object. Run checks
// the options, has GatherNamedObjects collect the data into one FileInfo and passes that to one of
// three formatters. Gathering and formatting are thus separate steps, and the output forms draw on
// the same data.
const char kManual[] =
    "NAME\n"
    "    zarf info - show what a ZARF file holds\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf info FILE [OBJECT_PATH...] [--json | --brief]\n"
    "\n"
    "DESCRIPTION\n"
    "    Opens FILE read-only and shows its format version, byte order, size,\n"
    "    number of segments, whether the index file is consistent with the\n"
    "    data file and the last segment complete, and whether defragmenting is\n"
    "    recommended. Then the tree: the file object's properties, each group\n"
    "    with its properties, and each channel with its stored data type, its\n"
    "    number of values, the type it is scaled to when it has scaling\n"
    "    information, and its properties.\n"
    "\n"
    "    Given OBJECT_PATHs, shows only those objects, in the file's order and\n"
    "    without the summary: \"/\" for the file object's properties, a group\n"
    "    (/'daq1' or daq1) with its properties and channels, a channel\n"
    "    (/'daq1'/'sine_5Hz' or daq1/sine_5Hz) with its properties.\n"
    "\n"
    "    Timestamps are shown in ISO 8601 UTC, counting seconds from\n"
    "    1970-01-01T00:00:00Z. A FILE without extension that does not exist is\n"
    "    looked for with \".zarf\" added. Nothing is written: a missing index\n"
    "    file stays missing.\n"
    "\n"
    "OPTIONS\n"
    "    --json\n"
    "        Print the same as one JSON document, keys in a fixed order:\n"
    "        file, version, byte_order, size, index_size, segments,\n"
    "        last_segment_complete, index_consistent, defragment_recommended,\n"
    "        skipped_sub_objects, properties, groups. Each group has name,\n"
    "        path, properties and channels; each channel has name, path,\n"
    "        data_type, values, scaled_type (null when unscaled),\n"
    "        scaling_error and properties. A property is {name, type, value};\n"
    "        timestamps are ISO 8601 strings, complex values [re, im].\n"
    "        With OBJECT_PATHs the document is {file, objects}: each object has\n"
    "        kind (file, group or channel) and then the keys above.\n"
    "    --brief\n"
    "        One line per object, as zarf ls prints it.\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success; 1 when the file cannot be read; 2 for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf info run.zarf\n"
    "    zarf info run.zarf --json | jq '.groups[].channels[].path'\n"
    "    zarf info run.zarf daq1/sine_5Hz \"/'daq2'\"\n";

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"json"}, {"brief"}});
  // Checked before gathering, which gets the whole list and needs at least the file in it.
  if (args.Positional().empty()) UsageError("needs a FILE");
  // Refused because the choice of formatter below would otherwise let --json win silently.
  if (args.Has("json") && args.Has("brief")) UsageError("--json and --brief exclude each other");
  // The list is passed on unsplit: the file comes first and object paths, if there are any,
  // follow.
  const FileInfo info = GatherNamedObjects(args.Positional());
  // The text is built completely before anything is written, so an exception while gathering or
  // formatting leaves standard output empty instead of with half a JSON document.
  const std::string text = args.Has("json") ? InfoJson(info) : args.Has("brief") ? ListingText(info) : InfoText(info);
  // Writes by length, so a zero byte inside the text would not cut it short.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kExitOk;
}

}  // namespace

// Ties the command's name and summary to its manual and its Run function. Those two sit in the
// unnamed namespace, which lets the other commands use the same names without a clash.
const Command kInfoCommand = {"info", "show the format, segments and object tree of a file", kManual, Run};
