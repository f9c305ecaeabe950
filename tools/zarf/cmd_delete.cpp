// zarf delete: remove leading or trailing values from channels of a group.
#include <cstdio>

#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "maintenance.h"
#include "zarf.h"

namespace {

// Removes values from the start or the end of channels in one group by having the library rewrite
// the file. Run turns the options into the library's arguments: a side, a count, a group name and
// an array of channel names. It reads the file's shape on both sides of the call and sums up the
// request and its effect in one line.
const char kManual[] =
    "NAME\n"
    "    zarf delete - remove the first or last values of channels\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf delete FILE --group G [--channel C]... (--first N | --last N)\n"
    "                [--keep-empty] [--work PATH]\n"
    "\n"
    "DESCRIPTION\n"
    "    Removes N values from the start (--first) or the end (--last) of the\n"
    "    named channels of group G, or of all of its channels without\n"
    "    --channel, by rewriting FILE compactly. Removing values from the\n"
    "    start moves the channels' waveform start (\"wf_start_offset\",\n"
    "    \"KX_ExpTimeStamp\") on by the time they covered; \"wf_samples\" is\n"
    "    cut down to the values kept. Channels left without values are\n"
    "    removed, and the group with them when all of its channels go,\n"
    "    unless --keep-empty is given.\n"
    "\n"
    "    G and C are names, not object paths.\n"
    "\n"
    "OPTIONS\n"
    "    --group G     the group whose channels are cut (required)\n"
    "    --channel C   a channel of G to cut; may be repeated (default: all)\n"
    "    --first N     remove N values from the start (N may be \"all\")\n"
    "    --last N      remove N values from the end (N may be \"all\")\n"
    "    --keep-empty  keep channels and groups that are left without values\n"
    "    --work PATH   where the new copy is written before it replaces FILE\n"
    "                  (default FILE.zarf-work, on the same file system)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success; 1 when the values cannot be removed (the file is then\n"
    "    left as it was); 2 for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf delete run.zarf --group daq1 --first 1000\n"
    "    zarf delete run.zarf --group daq2 --channel events --last all --keep-empty\n";

// Tuning values of the rewrite, the library's defaults.
constexpr uint64_t kSegmentLimit = 100000;
// The four tuning values share one type and are passed by position, so swapping two of them in the
// call would still compile.
constexpr uint64_t kSegmentsPerPiece = 100000;
constexpr uint64_t kSizeThreshold = 104857600;
constexpr uint64_t kPieceLength = 1073741824;

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"group", 0, true},
                            {"channel", 0, true, true},
                            {"first", 0, true},
                            {"last", 0, true},
                            {"keep-empty"},
                            {"work", 0, true}});
  if (args.Positional().size() != 1) UsageError("needs exactly one FILE");
  if (!args.Has("group") || args.Value("group").empty()) UsageError("needs --group G");
  // Equal answers mean that both options or neither were given, so this one comparison rejects
  // both cases and exactly one side is left below.
  if (args.Has("first") == args.Has("last")) UsageError("needs either --first N or --last N");
  const bool atEnd = args.Has("last");
  // The last argument goes with the manual's "all", which arrives as ZRF_COUNT_UNLIMITED and is
  // tested for in the summary.
  const uint64_t count = args.Count(atEnd ? "last" : "first", 0, true);
  const std::string group = args.Value("group");
  const std::vector<std::string> names = args.Values("channel");
  std::vector<const char*> channels;
  // The pointers refer to the strings in names, so names must stay alive and unchanged until the
  // library call has returned.
  for (const std::string& name : names) channels.push_back(name.c_str());

  const std::string path = ResolveDataPath(args.Positional()[0]);
  const FileShape before = ShapeOf(path);
  // Without --channel the list goes in as a null pointer with length 0, which selects every
  // channel of the group. With --channel a --channel b it is an array of two pointers and the
  // length 2.
  Check(ZrfFileDataDeleteU_NT(path.c_str(), WorkPath(args, path).c_str(), group.c_str(),
                              channels.empty() ? nullptr : channels.data(), static_cast<int32_t>(channels.size()),
                              atEnd ? ZRF_DELETE_AT_END : ZRF_DELETE_AT_START, count, args.Has("keep-empty") ? 1 : 0,
                              kSegmentLimit, kSegmentsPerPiece, kSizeThreshold, kPieceLength),
        path);
  const FileShape after = ShapeOf(path);
  // The text repeats the count that was asked for, not a number reported by the library; the two
  // shapes show what really changed.
  const std::string amount = count == ZRF_COUNT_UNLIMITED ? "all values" : std::to_string(count) + " values";
  // Counts the --channel options as given, so a name given twice counts as two.
  const std::string which = channels.empty() ? "every channel" : std::to_string(channels.size()) +
                                                                    (channels.size() == 1 ? " channel" : " channels");
  std::printf("removed %s from the %s of %s of group %s in %s: %s -> %s\n", amount.c_str(), atEnd ? "end" : "start",
              which.c_str(), group.c_str(), path.c_str(), ShapeText(before).c_str(), ShapeText(after).c_str());
  return kExitOk;
}

}  // namespace

const Command kDeleteCommand = {"delete", "remove the first or last values of channels of a group", kManual, Run};
