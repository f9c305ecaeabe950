// zarf delete: remove leading or trailing values from channels of a group.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "maintenance.h"
#include "read_only_file.h"
#include "zarf.h"

namespace {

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
    "    unless --keep-empty is given. A group or channel that FILE does not\n"
    "    hold is named in the error; when N reaches past the end of a\n"
    "    channel, zarf delete says so, and that the channel loses all of its\n"
    "    values, before it removes them.\n"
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
constexpr uint64_t kSegmentsPerPiece = 100000;
constexpr uint64_t kSizeThreshold = 104857600;
constexpr uint64_t kPieceLength = 1073741824;

// Gives "daq1, daq2" for two names and "none" for an empty list, so that the error messages built
// from it still read as sentences.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

// The names of the channels of `group`, or with "" the names of the groups
// (those a channel names without an object of their own included).
std::vector<std::string> NamesBelow(const ReadOnlyFile& file, const std::string& group) {
  std::vector<std::string> names;
  for (uint64_t object : file.Objects()) {
    const std::string path = file.ObjectPath(object);
    const uint32_t level = file.Level(object);
    std::string name;
    // With an empty `group`, each object below the file object contributes the group name in its
    // path, channels included.
    if (group.empty() && level != ZRF_OBJ_LEVEL_FILE) name = GroupOf(path);
    if (!group.empty() && level == ZRF_OBJ_LEVEL_CHANNEL && GroupOf(path) == group) name = ChannelOf(path);
    // Two channels of daq1 both yield "daq1", so repeats are dropped. The names stay in file
    // order, and Preview relies on the list being free of duplicates when it uses its length as
    // the number of channels.
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// Refuses names the file does not hold, and says before the rewrite which
// channels lose all of their values.
void Preview(const std::string& path, const std::string& group, const std::vector<std::string>& named,
             uint64_t count, const std::string& option, bool keepEmpty) {
  // Local to this function, so the object is destroyed before Run starts rewriting the same file.
  const ReadOnlyFile file(path);
  const std::vector<std::string> groups = NamesBelow(file, "");
  // The group is checked before its channels, so that a mistyped group is reported as such and not
  // as a missing channel.
  if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
    throw CliError(path + " has no group \"" + group + "\" (its groups: " + Joined(groups) + ")");
  }
  const std::vector<std::string> channels = NamesBelow(file, group);
  // All names are verified before the first message is printed; an unknown one throws, and Run
  // then never reaches the rewrite.
  for (const std::string& name : named) {
    if (file.Find(MakeObjectPath(group, name)) == ZRF_OBJ_NONE) {
      throw CliError("group \"" + group + "\" of " + path + " has no channel \"" + name + "\" (its channels: " +
                     Joined(channels) + ")");
    }
  }
  size_t emptied = 0;
  // No --channel means every channel of the group, the same meaning that the empty list has in the
  // delete call.
  for (const std::string& name : named.empty() ? channels : named) {
    const uint64_t values = file.ValueCount(file.Find(MakeObjectPath(group, name)));
    // With --first 1000 a channel of 1500 values is passed over and one of 800 is reported. A
    // channel that is already empty counts as emptied too, since no count is below 0. The
    // unlimited count is tested on its own because it stands for "all" and not for a quantity.
    if (count != ZRF_COUNT_UNLIMITED && count < values) continue;
    ++emptied;
    const std::string channel = MakeObjectPath(group, name);
    const std::string what = count == ZRF_COUNT_UNLIMITED
                                 ? option + " all removes all " + std::to_string(values) + " values of " + channel
                                 : option + " " + std::to_string(count) + " is more than the " +
                                       std::to_string(values) + " values of " + channel + ": all of them are removed";
    std::printf("%s, %s\n", what.c_str(),
                keepEmpty ? "and the channel is kept without values" : "and the channel with them");
  }
  // Compared with all channels of the group, not just the named ones: emptying two of four
  // channels leaves the group in place, so nothing is announced.
  if (!keepEmpty && emptied == channels.size()) {
    std::printf("every channel of group %s is emptied: the group is removed as well\n", group.c_str());
  }
}

// Works in a fixed order: arguments, preview, shape before, rewrite, shape after. Whatever Preview
// refuses ends the command while FILE is still untouched.
int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"group", 0, true},
                            {"channel", 0, true, true},
                            {"first", 0, true},
                            {"last", 0, true},
                            {"keep-empty"},
                            {"work", 0, true}});
  if (args.Positional().size() != 1) UsageError("needs exactly one FILE");
  if (!args.Has("group") || args.Value("group").empty()) UsageError("needs --group G");
  // The two flags are equal when both options are given and also when neither is, so this one
  // comparison refuses both cases.
  if (args.Has("first") == args.Has("last")) UsageError("needs either --first N or --last N");
  const bool atEnd = args.Has("last");
  // The value "all" is accepted here and is treated further down as ZRF_COUNT_UNLIMITED.
  const uint64_t count = args.Count(atEnd ? "last" : "first", 0, true);
  const std::string group = args.Value("group");
  const std::vector<std::string> names = args.Values("channel");
  // These pointers borrow the text held in `names`, which therefore has to stay alive and
  // unchanged until the delete call returns.
  std::vector<const char*> channels;
  for (const std::string& name : names) channels.push_back(name.c_str());

  // Resolved once, so that the preview, the rewrite and both shapes refer to the same file.
  const std::string path = ResolveDataPath(args.Positional()[0]);
  Preview(path, group, names, count, atEnd ? "--last" : "--first", args.Has("keep-empty"));
  // Has to be taken before the rewrite, because FILE itself is replaced and its old shape cannot
  // be read afterwards.
  const FileShape before = ShapeOf(path);
  // A null list with length 0 selects every channel of the group. The work path is where the new
  // copy is built before it takes FILE's place. A failure throws here, so the summary below is
  // printed only for a completed rewrite.
  Check(ZrfFileDataDeleteU_NT(path.c_str(), WorkPath(args, path).c_str(), group.c_str(),
                              channels.empty() ? nullptr : channels.data(), static_cast<int32_t>(channels.size()),
                              atEnd ? ZRF_DELETE_AT_END : ZRF_DELETE_AT_START, count, args.Has("keep-empty") ? 1 : 0,
                              kSegmentLimit, kSegmentsPerPiece, kSizeThreshold, kPieceLength),
        path);
  const FileShape after = ShapeOf(path);
  const std::string amount = count == ZRF_COUNT_UNLIMITED ? "all values" : std::to_string(count) + " values";
  // Worded from the request, not from the result: "every channel" without --channel, otherwise the
  // number of names given, such as "2 channels".
  const std::string which = channels.empty() ? "every channel" : std::to_string(channels.size()) +
                                                                    (channels.size() == 1 ? " channel" : " channels");
  std::printf("removed %s from the %s of %s of group %s in %s: %s -> %s\n", amount.c_str(), atEnd ? "end" : "start",
              which.c_str(), group.c_str(), path.c_str(), ShapeText(before).c_str(), ShapeText(after).c_str());
  return kExitOk;
}

}  // namespace

const Command kDeleteCommand = {"delete", "remove the first or last values of channels of a group", kManual, Run};
