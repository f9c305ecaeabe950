// zarf convert: rewrite a file in the other format version.
#include <cstdio>

#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "maintenance.h"
#include "zarf.h"

namespace {

// Converts one ZARF file between format versions 4712 and 4713 with a single library call. Run
// checks the command line before it touches the file, reads the file's shape, stops early when the
// version already matches, and otherwise rewrites the file and reads the shape again for a
// before-and-after line. The command entry at the end ties this manual and Run to the name
// convert.
const char kManual[] =
    "NAME\n"
    "    zarf convert - rewrite a ZARF file in format version 4712 or 4713\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf convert FILE --to 4712|4713 [--name NAME] [--work PATH]\n"
    "\n"
    "DESCRIPTION\n"
    "    Rewrites FILE compactly in the given format version and puts the\n"
    "    new file in its place. Converting to 4712 gives every group and\n"
    "    channel a \"name\" property that holds its name; converting to 4713\n"
    "    renames groups and channels after their \"name\" property (a name\n"
    "    that is taken gets a number appended), and the file object gets a\n"
    "    \"name\" property with the file's name when it has none. A file that\n"
    "    already has the version is left alone.\n"
    "\n"
    "OPTIONS\n"
    "    --to VERSION  4712 or 4713 (required)\n"
    "    --name NAME   with --to 4713: rename the \"name\" properties to NAME\n"
    "                  instead of renaming the objects after them\n"
    "    --work PATH   where the new copy is written before it replaces FILE\n"
    "                  (default FILE.zarf-work, on the same file system)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success; 1 when the file cannot be converted (it is then left as\n"
    "    it was); 2 for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf convert old.zarf --to 4713\n"
    "    zarf convert run.zarf --to 4712 && zarf info run.zarf\n";

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"to", 0, true}, {"name", 0, true}, {"work", 0, true}});
  if (args.Positional().size() != 1) UsageError("needs exactly one FILE");
  if (!args.Has("to")) UsageError("needs --to 4712 or --to 4713");
  const std::string target = args.Value("to");
  if (target != "4712" && target != "4713") UsageError("--to must be 4712 or 4713, not \"" + target + "\"");
  // Only two strings get past the check above, so whatever is not 4712 must be 4713 here.
  // Accepting a third version means changing both lines together.
  const uint32_t version = target == "4712" ? ZRF_FORMAT_VERSION_4712 : ZRF_FORMAT_VERSION_4713;
  const std::string path = ResolveDataPath(args.Positional()[0]);
  const FileShape before = ShapeOf(path);
  // A file already in the target version returns success without being rewritten, so --name and
  // --work have no effect on it.
  if (before.version == version) {
    std::printf("%s is already version %u: nothing to do\n", path.c_str(), version);
    return kExitOk;
  }
  const std::string name = args.Value("name");
  // An absent or empty --name is passed as a null pointer, so --name "" acts like leaving it out.
  // The temporary string from WorkPath lives until the whole call is done, which keeps its c_str()
  // valid for the library.
  Check(ZrfFileFormatConvertU_NT(path.c_str(), WorkPath(args, path).c_str(), version,
                                 name.empty() ? nullptr : name.c_str()),
        path);
  // Read from disk again because the earlier shape describes the file before the rewrite.
  const FileShape after = ShapeOf(path);
  std::printf("converted %s from version %u to %u: %s -> %s\n", path.c_str(), before.version, after.version,
              ShapeText(before).c_str(), ShapeText(after).c_str());
  return kExitOk;
}

}  // namespace

const Command kConvertCommand = {"convert", "rewrite a file in format version 4712 or 4713", kManual, Run};
