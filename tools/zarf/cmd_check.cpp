// zarf check: whether a file is sound, in plain words.
#include <cstdio>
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
#include "segment_audit.h"
#include "writer_lock.h"
#include "zarf.h"

namespace {

// Checks one file and prints its problems and notes. Run opens the file through the library, walks
// its segments separately with AuditSegments, and asks whether a writer holds it, since that turns
// some findings into notes or drops them. It then reads the last value of each channel. Findings
// gather in two lists, and the problems list alone decides between exit status 0 and 1. If opening
// fails, ReportUnreadable takes over, reports what the segment walk can still tell, and returns 2.
const char kManual[] =
    "NAME\n"
    "    zarf check - tell whether a ZARF file is sound\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf check FILE\n"
    "\n"
    "DESCRIPTION\n"
    "    Opens FILE read-only as the library does, and also reads the data\n"
    "    file by itself, segment by segment, without the index file: each\n"
    "    segment's lead-in and metadata must decode, and the index file must\n"
    "    hold the same bytes (the library compares only a sample of segments\n"
    "    with the index file before it trusts it). Reports, in plain\n"
    "    words, what it found wrong, each fault in a segment with the\n"
    "    segment's number and the byte offset in the data file:\n"
    "      - a segment's metadata cannot be decoded, or differs from the\n"
    "        index file's copy;\n"
    "      - the index file is out of step with the data file (the library\n"
    "        ignores it and reads the data file instead);\n"
    "      - the file ends inside the start of a segment (a writer stopped\n"
    "        while it began a new segment): the library cannot open it, and\n"
    "        zarf repair cuts the file back to its last whole segment;\n"
    "      - the last segment is unfinished (its writer stopped without\n"
    "        closing the file) or the file was cut short: its values are read\n"
    "        up to the end of the file, and the library will not append to it;\n"
    "      - objects deeper than a channel were skipped;\n"
    "      - a channel's values cannot be read.\n"
    "    The last value of every channel is read to make sure its data is\n"
    "    there. A file that a writer has open is being written: a program\n"
    "    that writes it through this library holds a lock on it, which check\n"
    "    asks for (no waiting, for every user who can read the file). Its\n"
    "    unfinished end, and an index file a step ahead of the data file or\n"
    "    behind it, are then described as such and are no problem. A writer\n"
    "    that does not use the library takes no lock and is not seen.\n"
    "    Defragmenting is recommended for many small segments or a large\n"
    "    index file; a recommendation alone is no problem. Nothing is\n"
    "    written beside the file, not even a missing index file.\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when the file is sound (recommendations and notes aside), 1 when\n"
    "    problems were found, 2 when the file cannot be read at all (or for a\n"
    "    wrong command line).\n"
    "\n"
    "EXAMPLES\n"
    "    zarf check run.zarf\n"
    "    zarf check crashed.zarf || zarf repair crashed.zarf\n"
    "    for f in *.zarf; do zarf check \"$f\" > /dev/null || echo \"$f\"; done\n";

// Differs from kExitFailure so that scripts can tell a file with problems from one that could not
// be opened. A usage error ends with the same 2.
constexpr int kExitCannotRead = 2;

// Reads the channel's last value; the library's code when that fails.
int32_t ReadLast(const ReadOnlyFile& file, uint64_t channel, uint64_t values) {
  // An empty channel has nothing to read, and `values - 1` below would wrap around to the largest
  // 64-bit number.
  if (values == 0) return 0;
  uint32_t type = 0;
  int32_t code = ZrfObjRawGetType_NT(&type, file.Handle(), channel);
  if (code != 0) return code;
  // Strings have no fixed width and cannot go into the 16-byte buffer used for other types, so
  // they take the library's allocating call.
  if (type == ZRF_TYPE_STRING) {
    char** strings = nullptr;
    uint64_t count = 1;
    code = ZrfObjRawGetStringU_NT(&strings, nullptr, values - 1, &count, file.Handle(), channel, 1);
    if (strings != nullptr) {
      // Each string is a separate library allocation and is released before the array holding the
      // pointers. After a failed call `count` is not relied on, and just the array is released.
      for (uint64_t i = 0; code == 0 && i < count; ++i) ZrfMemFree_NT(reinterpret_cast<void**>(&strings[i]));
      ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
    }
    // A call that succeeds without delivering the one value asked for also counts as a failure,
    // because the channel's count promised that value.
    return code == 0 && count != 1 ? ZRF_ERR_READ_FAILED : code;
  }
  // Room for one value of up to 16 bytes, such as the two doubles of a complex128. The content is
  // discarded; just the success of the read matters.
  alignas(16) unsigned char value[16];
  uint64_t count = 1;
  code = ZrfObjRawGet_NT(value, values - 1, &count, file.Handle(), channel, 1);
  return code == 0 && count != 1 ? ZRF_ERR_READ_FAILED : code;
}

// Findings of one kind listed before the rest are counted.
constexpr size_t kFindingsShown = 10;

std::string SegmentAt(uint64_t segment, uint64_t offset) {
  return "segment " + std::to_string(segment) + " at byte " + std::to_string(offset);
}

// The limit applies to each call, so differences and faults are capped separately. With 13
// findings, ten are listed and a final line says "... and 3 more segment faults".
void AddFindings(const std::vector<SegmentFinding>& findings, std::vector<std::string>* problems) {
  for (size_t i = 0; i < findings.size() && i < kFindingsShown; ++i) {
    problems->push_back(SegmentAt(findings[i].segment, findings[i].offset) + ": " + findings[i].what);
  }
  if (findings.size() > kFindingsShown) {
    problems->push_back("... and " +
                        CountText(findings.size() - kFindingsShown, "more segment fault", "more segment faults"));
  }
}

// What `zarf repair` would keep and cut of a file that ends inside the start of a segment.
std::string RepairAdvice(const std::string& path, const SegmentSurvey& survey) {
  const std::string where = survey.end == SurveyEnd::kCutInLeadIn ? "its lead-in" : "its metadata";
  return "the file ends inside the start of segment " + std::to_string(survey.LastNumber()) + " (" + where +
         ", at byte " + std::to_string(survey.lastStart) +
         "): a writer stopped while it began the segment, and the library cannot open the file; zarf repair " + path +
         " keeps the " + CountText(survey.WholeSegments(), "whole segment", "whole segments") + " (" +
         CountText(survey.lastStart, "byte", "bytes") + ") and cuts the last " +
         CountText(survey.fileSize - survey.lastStart, "byte", "bytes");
}

// What the end of the data file says, as a problem or, for a file that is
// being written, as a note. Bytes that are no lead-in are damage even then:
// a writer begins every segment with one.
void DescribeEnd(const SegmentSurvey& survey, bool beingWritten, std::vector<std::string>* problems,
                 std::vector<std::string>* notes, const std::string& path) {
  // Without a lead-in at byte 0 there is no segment to describe, so nothing is added to either
  // list.
  if (survey.end == SurveyEnd::kNotALeadIn && survey.lastStart == 0) return;
  const bool whole = survey.end == SurveyEnd::kWhole;
  // Tested before the damage cases, so an open writer turns an unfinished or cut end into a note
  // that leaves the exit status alone.
  if (beingWritten && survey.end != SurveyEnd::kNotALeadIn) {
    notes->push_back(whole ? std::string("the file is being written: a writer has it open")
                           : "the file is being written: a writer has it open, and its last segment (" +
                                 SegmentAt(survey.LastNumber(), survey.lastStart) + ") is not finished yet");
    return;
  }
  // From here on no writer explains the state of the end, and a whole last segment needs no
  // remark.
  if (whole) return;
  const std::string last = SegmentAt(survey.LastNumber(), survey.lastStart);
  switch (survey.end) {
    case SurveyEnd::kUnfinished:
      problems->push_back("the last segment is unfinished (" + last +
                          "): its writer stopped without closing the file (no writer that uses this library has it "
                          "open); its values are read up to the end of the file, and the library will not append to "
                          "it (zarf defrag rewrites it whole)");
      break;
    case SurveyEnd::kRunsPastEnd:
      problems->push_back("the last segment is incomplete (" + last +
                          "): the file was cut short; its values are read up to the end of the file, and the library "
                          "will not append to it");
      break;
    case SurveyEnd::kCutInLeadIn:
    case SurveyEnd::kCutInMetadata:
      problems->push_back(RepairAdvice(path, survey));
      break;
    // Reached by kNotALeadIn at an offset past 0, whether or not a writer has the file open.
    default:
      problems->push_back(last + ": the bytes there are no segment lead-in, and the data file cannot be read past them");
      break;
  }
}

// The file could not be opened: what its own walk says about why.
int ReportUnreadable(const std::string& path, const std::string& error) {
  std::printf("%s: cannot be read\n", path.c_str());
  std::fprintf(stderr, "zarf check: %s\n", error.c_str());
  std::vector<std::string> problems, notes;
  try {
    // No ReadOnlyFile exists on this path to supply the data file's name, so it is worked out from
    // the argument.
    const std::string dataPath = ResolveDataPath(path);
    const SegmentAudit audit = AuditSegments(dataPath, true);
    AddFindings(audit.differences, &problems);
    AddFindings(audit.faults, &problems);
    // The writer's lock matters here too: a file caught while a segment is being started may fail
    // to open, and is then described as being written.
    DescribeEnd(audit.survey, WriterHoldsFile(dataPath), &problems, &notes, dataPath);
  } catch (const CliError&) {
    // Not even its bytes can be read; the error above says why.
  }
  for (const std::string& line : problems) std::printf("  - %s\n", line.c_str());
  // Notes are printed like problems, and neither changes the result: a file that did not open
  // gives 2.
  for (const std::string& line : notes) std::printf("  - %s\n", line.c_str());
  return kExitCannotRead;
}

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {});
  if (args.Positional().size() != 1) UsageError("needs exactly one FILE");
  const std::string path = args.Positional()[0];
  // Declared outside the try block so that the open file outlives it. A CliError from opening is
  // handled here; one thrown by a later step leaves Run and ends the command.
  std::unique_ptr<ReadOnlyFile> file;
  try {
    file = std::make_unique<ReadOnlyFile>(path);
  } catch (const CliError& error) {
    return ReportUnreadable(path, error.what());
  }

  std::vector<std::string> problems, notes;
  const uint32_t status = file->OpenStatus();
  const bool indexIgnored = (status & ZRF_OPEN_STATUS_INDEX_IGNORED) != 0;
  const SegmentAudit audit = AuditSegments(file->Path(), true);
  const SegmentSurvey& survey = audit.survey;
  // While a writer appends, the index file may be a step ahead of the data
  // file or behind it in the last segment.
  const bool beingWritten = WriterHoldsFile(file->Path());
  // The two index messages exclude each other: an ignored index means the library reads the data
  // file, while the second message says that it reads the index file.
  if (indexIgnored && !beingWritten) {
    problems.push_back(
        "the index file is out of step with the data file: it was ignored and the data file read instead "
        "(zarf defrag writes a fresh one)");
  } else if (audit.indexOutOfStep && !beingWritten) {
    problems.push_back(
        "the index file holds other segments than the data file, and the library reads the index file's: what "
        "it shows need not be what the data file holds");
  }
  std::vector<SegmentFinding> differences;
  for (const SegmentFinding& difference : audit.differences) {
    // While a writer is at work, a difference counts when its segment number is below the number
    // of segments surveyed: with five segments, number 4 is kept and number 5 dropped. Without a
    // writer every difference counts.
    if (!beingWritten || difference.segment < survey.segments) differences.push_back(difference);
  }
  AddFindings(differences, &problems);
  // Left out when the index was ignored, as the library then does not read its copy. The filtered
  // list is tested, so dropped differences cannot trigger the warning.
  if (!indexIgnored && !differences.empty()) {
    problems.push_back(
        "the library reads the index file's copy of those segments: what it shows need not be what the data file "
        "holds (zarf defrag writes a fresh index file)");
  }
  // Faults in the data file itself are not filtered by segment number, even while a writer has the
  // file open.
  AddFindings(audit.faults, &problems);
  DescribeEnd(survey, beingWritten, &problems, &notes, file->Path());
  if ((status & ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED) != 0) {
    // Goes to the notes, so a file with this recommendation alone still ends with status 0.
    notes.push_back("defragmenting is recommended (" + CountText(survey.segments, "segment", "segments") +
                    "; zarf defrag rewrites the file compactly)");
  }
  if (file->SkippedSubObjects()) {
    problems.push_back(
        "objects deeper than a channel were skipped: they cannot be read, and the file cannot be rewritten");
  }
  uint64_t channels = 0;
  // A channel that fails adds its own line and the loop goes on, so one run names each unreadable
  // channel.
  for (const ChannelArg& channel : AllChannels(*file)) {
    ++channels;
    // Passed in as "no limit" and read back as the number of values the channel holds.
    uint64_t values = ZRF_COUNT_UNLIMITED;
    int32_t code = ZrfObjRawGetCnt_NT(&values, 0, 1, file->Handle(), channel.object);
    // Runs only after the count succeeded, because `values` is what locates the last value. Either
    // failure ends in the same message, with its own code.
    if (code == 0) code = ReadLast(*file, channel.object, values);
    if (code != 0) problems.push_back("the values of " + channel.path + " cannot be read: " + CodeMessage(code));
  }

  int exitStatus = kExitOk;
  // Notes are not consulted, so a sound file may still be followed by note lines.
  if (problems.empty()) {
    std::printf("%s: sound (version %u, %s, %s)\n", path.c_str(), file->Version(),
                CountText(survey.segments, "segment", "segments").c_str(),
                CountText(channels, "channel", "channels").c_str());
  } else {
    // Counts lines, not single faults: 13 differences in segments show up as ten lines and one
    // summary line, thus 11, plus whatever else was found.
    std::printf("%s: %s\n", path.c_str(), CountText(problems.size(), "problem", "problems").c_str());
    exitStatus = kExitFailure;
  }
  for (const std::string& problem : problems) std::printf("  - %s\n", problem.c_str());
  for (const std::string& note : notes) std::printf("  - %s\n", note.c_str());
  return exitStatus;
}

}  // namespace

// Run and the manual are local to this source, so the rest of the program reaches them through
// this entry.
const Command kCheckCommand = {"check", "report what is wrong with a file, in plain words", kManual, Run};
