// zarf repair: make a file readable again whose writer stopped while it
// began a new segment, by cutting it back to its last whole segment.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cell_value.h"
#include "channel_arg.h"
#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "file_bytes.h"
#include "maintenance.h"
#include "read_only_file.h"
#include "segment_survey.h"
#include "writer_lock.h"
#include "zarf.h"

namespace {

// Cuts off an unfinished last segment, after a survey of the file has found where that segment
// starts. Run holds an exclusive lock from before the survey until it returns, so that the
// position found still holds when the cut is made. A file that does not end inside a segment start
// goes to NothingToCut, which either reports it as readable or throws. Otherwise the whole
// segments are copied to a new file, or the file is truncated, by default after a backup. The
// result is then opened through the library, and success is reported only if that works.
const char kManual[] =
    "NAME\n"
    "    zarf repair - cut a crashed recording back to its last whole segment\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf repair FILE [--in-place | -o OUT]\n"
    "\n"
    "DESCRIPTION\n"
    "    A writer that stops (a crash, a kill, a power cut) while it begins a\n"
    "    new segment leaves a data file that ends inside that segment's\n"
    "    lead-in or metadata. The library refuses to open such a file (codes\n"
    "    -2503 and -2511), although every segment before is whole; zarf check\n"
    "    says when this is the case. zarf repair finds the end of the last\n"
    "    whole segment, cuts the file there and removes the index file, which\n"
    "    no longer matches (the next open writes a fresh one). It then opens\n"
    "    the result and reports what was kept (segments, bytes, channels,\n"
    "    values) and what was cut.\n"
    "\n"
    "    Only bytes that belong to no whole segment are cut. A file that\n"
    "    opens already is left alone (\"nothing to repair\"), and so is a file\n"
    "    whose damage lies elsewhere than at its end.\n"
    "\n"
    "    A file that a writer has open is refused, and nothing is changed:\n"
    "    its end is a segment on its way, not a crash. A program that writes\n"
    "    through this library holds a lock on the file while it has it open\n"
    "    (a killed writer holds none), and repair holds that lock exclusive\n"
    "    while it cuts, so that a writer cannot open the file meanwhile. A\n"
    "    writer that does not use the library is not seen, unless the file\n"
    "    grows while repair looks at it.\n"
    "\n"
    "OPTIONS\n"
    "    (none)        keep a copy of FILE (and its index file) as FILE.bak\n"
    "                  (and FILE.bak_index) first, then cut FILE; refused when\n"
    "                  FILE.bak exists\n"
    "    --in-place    cut FILE without keeping a copy\n"
    "    -o OUT        write the repaired file to OUT (which must not exist)\n"
    "                  and leave FILE as it is\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when the file was repaired or needs no repair, 1 when it cannot be\n"
    "    repaired this way (nothing is changed then), 2 for a wrong command\n"
    "    line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf repair run.zarf\n"
    "    zarf repair run.zarf -o run-repaired.zarf\n"
    "    zarf check run.zarf || zarf repair run.zarf --in-place\n";

// One MiB at a time, so that copying a large recording needs little memory.
constexpr size_t kCopyBlock = size_t{1} << 20;
const char kBackupSuffix[] = ".bak";

void RemoveIndex(const std::string& path) {
  const std::string index = path + kIndexSuffix;
  // A missing index file is as good as a removed one, so ENOENT is no failure.
  if (std::remove(index.c_str()) != 0 && errno != ENOENT) {
    throw CliError("cannot remove the index file " + index + ": " + std::strerror(errno));
  }
}

// Copies the first `length` bytes of `from` to the new file `to`; removes
// `to` again when that fails.
void CopyPrefix(const std::string& from, const std::string& to, uint64_t length) {
  const FileBytes source(from);
  // The x in the mode makes fopen fail when the file exists. A file that appears after the
  // caller's own check is therefore not overwritten. A length of 0 still creates an empty file.
  std::unique_ptr<FILE, int (*)(FILE*)> target(std::fopen(to.c_str(), "wbx"), std::fclose);
  if (!target) throw CliError("cannot create " + to + ": " + std::strerror(errno));
  std::vector<unsigned char> block;
  bool ok = true;
  for (uint64_t at = 0; ok && at < length; at += block.size()) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kCopyBlock, length - at));
    ok = source.ReadAt(at, n, &block) && std::fwrite(block.data(), 1, n, target.get()) == n;
  }
  // The order matters: fflush hands the buffered bytes to the system, and fsync then forces them
  // to disk. The other way round, the last bytes could still be in the buffer when the sync runs.
  ok = std::fflush(target.get()) == 0 && fsync(fileno(target.get())) == 0 && ok;
  if (!ok) {
    // Taken before the clean-up, because closing and removing the file can change errno.
    const std::string reason = std::strerror(errno);
    target.reset();
    std::remove(to.c_str());
    throw CliError("cannot write " + to + ": " + reason);
  }
}

// Copies FILE and its index file (when there is one) to FILE.bak.
std::string KeepBackup(const std::string& path) {
  const std::string backup = path + kBackupSuffix;
  // An old index copy alone is enough to refuse, since it would otherwise stand beside a new
  // backup it does not belong to.
  if (PathExists(backup) || PathExists(backup + kIndexSuffix)) {
    throw CliError("the backup " + backup + " exists already: move it away, or repair with --in-place or -o OUT");
  }
  std::error_code error;
  std::filesystem::copy_file(path, backup, error);
  // The index is copied only once the data file is, and both copies report through the same error
  // variable, so one check below covers them.
  if (!error && PathExists(path + kIndexSuffix)) {
    std::filesystem::copy_file(path + kIndexSuffix, backup + kIndexSuffix, error);
  }
  if (error) {
    // Removes what was copied so far. A partial backup would make the next run stop at the check
    // for an existing one.
    std::remove(backup.c_str());
    std::remove((backup + kIndexSuffix).c_str());
    throw CliError("cannot keep a backup as " + backup + ": " + error.message());
  }
  return backup;
}

// Drops everything from byte `length` on; the bytes before it are not rewritten. Nothing here can
// bring the tail back, so a backup has to be made before the call.
void CutInPlace(const std::string& path, uint64_t length) {
  if (truncate(path.c_str(), static_cast<off_t>(length)) != 0) {
    throw CliError("cannot cut " + path + ": " + std::strerror(errno));
  }
}

// Channels and values the library reads from the repaired file.
std::string Contents(const std::string& path) {
  // A cut at byte 0 leaves an empty file, which is described here without opening it through the
  // library.
  if (FileBytes(path).Size() == 0) return "no objects: the writer stopped before its first segment";
  // Opening the file is also the test that it can be read: a CliError from here tells the callers
  // that it cannot.
  const ReadOnlyFile file(path);
  uint64_t channels = 0, values = 0;
  for (const ChannelArg& channel : AllChannels(file)) {
    ++channels;
    values += file.ValueCount(channel.object);
  }
  return CountText(channels, "channel", "channels") + ", " + CountText(values, "value", "values");
}

// Why a file that does not end inside a segment start is left alone.
int NothingToCut(const std::string& path, const SegmentSurvey& survey) {
  // Covers a file whose earlier segments are followed by bytes that start no segment. When the
  // mismatch is at byte 0 there is nothing before it to keep, and the attempt to open the file
  // below decides.
  if (survey.end == SurveyEnd::kNotALeadIn && survey.lastStart > 0) {
    throw CliError("segment " + std::to_string(survey.LastNumber()) + " at byte " + std::to_string(survey.lastStart) +
                   " of " + path + " is no segment lead-in, and " +
                   CountText(survey.fileSize - survey.lastStart, "byte follows", "bytes follow") +
                   "; that is damage, not a cut-off segment start, and repair would drop them (zarf check tells more)");
  }
  try {
    // The survey alone does not prove that the file is readable, so "nothing to repair" is printed
    // only after the contents were read.
    const std::string contents = Contents(path);
    std::printf("%s: nothing to repair (%s, %s, %s)\n", path.c_str(),
                CountText(survey.segments, "segment", "segments").c_str(), SizeText(survey.fileSize).c_str(),
                contents.c_str());
    return kExitOk;
  } catch (const CliError& error) {
    // Keeps the original message and adds why repair does not help with it.
    throw CliError(std::string(error.what()) +
                   "; the damage is not a cut-off segment start at the end of the file, which is all that repair "
                   "mends (zarf check tells more)");
  }
}

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"in-place"}, {"output", 'o', true}});
  if (args.Positional().size() != 1) UsageError("needs exactly one FILE");
  if (args.Has("in-place") && args.Has("output")) UsageError("--in-place and -o exclude each other");
  const std::string path = ResolveDataPath(args.Positional()[0]);
  // Taken before the survey and held until Run returns, through the cut and the final check.
  // Without it a writer could append between finding the cut position and truncating there, and
  // lose its new data.
  const ExclusiveFileLock lock(path);
  if (lock.Refused()) {
    // The lock can be refused for two reasons, and the user has to wait for a different thing in
    // each.
    throw CliError(WriterHoldsFile(path) ? "a writer has " + path + " open; repair it once the writer has stopped"
                                         : path + " is being rewritten (defragmented, converted or cut); repair it "
                                                  "once that has finished");
  }
  const SegmentSurvey survey = SurveySegments(path);
  if (!survey.EndsInSegmentStart()) return NothingToCut(path, survey);
  // A writer that takes no lock, in the middle of a segment start, would
  // have written on.
  if (FileBytes(path).CurrentSize() != survey.fileSize) {
    throw CliError(path + " is growing: a writer still has it open; repair it once the writer has stopped");
  }

  // The start of the unfinished segment is also the length of all whole ones. If it starts at byte
  // 4096 of a 4110-byte file, 4096 bytes are kept and 14 are cut.
  const uint64_t keep = survey.lastStart;
  std::string target = path, kept;
  if (args.Has("output")) {
    target = args.Value("output");
    if (target.empty()) UsageError("-o needs a file name");
    if (PathExists(target)) throw CliError(target + " exists already; -o writes a new file");
    CopyPrefix(path, target, keep);
    // OUT is new, but an index file of that name may be left from an earlier file and would not
    // match it.
    RemoveIndex(target);
    kept = "; " + path + " is left as it was";
  } else {
    // The backup must come before the cut. If it fails, the exception leaves FILE and its index
    // untouched.
    if (!args.Has("in-place")) kept = "; the file as it was is kept as " + KeepBackup(path);
    CutInPlace(path, keep);
    // The index still describes the file as it was before the cut.
    RemoveIndex(path);
  }
  const std::string contents = Contents(target);
  std::printf("repaired %s: kept %s (%s: %s); cut %s at byte %llu (the start of segment %llu, which ends inside "
              "its %s); removed the stale index file%s\n",
              target.c_str(), CountText(survey.WholeSegments(), "whole segment", "whole segments").c_str(),
              CountText(keep, "byte", "bytes").c_str(), contents.c_str(),
              CountText(survey.fileSize - keep, "byte", "bytes").c_str(), static_cast<unsigned long long>(keep),
              static_cast<unsigned long long>(survey.LastNumber()),
              survey.end == SurveyEnd::kCutInLeadIn ? "lead-in" : "metadata", kept.c_str());
  return kExitOk;
}

}  // namespace

const Command kRepairCommand = {"repair", "cut a crashed recording back to its last whole segment", kManual, Run};
