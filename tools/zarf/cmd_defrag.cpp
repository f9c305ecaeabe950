// zarf defrag: rewrite a file compactly.
#include <cstdio>

#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "maintenance.h"
#include "zarf.h"

namespace {

// Rewrites a ZARF file compactly through one library call and reports its shape before and after.
// Run resolves the path once and uses that result for both shape readings, the rewrite and the
// messages. A progress bar exists only while the library works.
const char kManual[] =
    "NAME\n"
    "    zarf defrag - rewrite a ZARF file compactly\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf defrag FILE [--work PATH]\n"
    "\n"
    "DESCRIPTION\n"
    "    Rewrites FILE so that every object and its properties are stored\n"
    "    once and every channel's values lie in one block, then puts the new\n"
    "    file in place of the old one and writes a fresh index file. Files\n"
    "    written in many small flushes read much faster afterwards. Values and\n"
    "    properties do not change.\n"
    "\n"
    "    FILE must not be open in another program that writes it. On a\n"
    "    terminal a progress bar is drawn on stderr while the library works;\n"
    "    a one-line summary with the sizes before and after follows.\n"
    "\n"
    "OPTIONS\n"
    "    --work PATH   where the new copy is written before it replaces FILE\n"
    "                  (default FILE.zarf-work; it must be on the same file\n"
    "                  system as FILE)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success; 1 when the file cannot be rewritten (it is then left\n"
    "    as it was); 2 for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf check run.zarf || zarf defrag run.zarf\n"
    "    zarf defrag /data/run.zarf --work /data/tmp/run.work\n";

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"work", 0, true}});
  if (args.Positional().size() != 1) UsageError("needs exactly one FILE");
  const std::string path = ResolveDataPath(args.Positional()[0]);
  // Must be taken before the rewrite, since the same path holds the new file afterwards.
  const FileShape before = ShapeOf(path);
  {
    // The inner block ends the bar's life before the summary is printed, also when Check throws.
    // Without the braces the bar would last until Run returns and overlap the output below.
    const ProgressBar bar(path);
    Check(ZrfFileDefragmentU_NT(path.c_str(), WorkPath(args, path).c_str()), path);
  }
  const FileShape after = ShapeOf(path);
  // Prints the resolved path, which can differ from the FILE argument as typed.
  std::printf("defragmented %s: %s -> %s\n", path.c_str(), ShapeText(before).c_str(), ShapeText(after).c_str());
  return kExitOk;
}

}  // namespace

const Command kDefragCommand = {"defrag", "rewrite a file compactly (defragment it)", kManual, Run};
