// zarf dump: channel values as a table.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "channel_arg.h"
#include "channel_reader.h"
#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "read_only_file.h"
#include "segment_survey.h"
#include "table_text.h"
#include "zarf.h"

namespace {

// Prints channels side by side as a CSV or TSV table, one row per sample index. Run resolves the
// channels, picks a read type for each and gives each its own reader; then it walks the rows in
// blocks, so memory depends on the block size and the number of columns, not on the length of the
// file. With --raw, a survey of the segments must come first, because ReadType takes the stored
// types from it.
const char kManual[] =
    "NAME\n"
    "    zarf dump - print channel values as a CSV or TSV table\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf dump FILE [CHANNEL_PATH...] [--start N] [--count N] [--raw]\n"
    "              [--format csv|tsv]\n"
    "\n"
    "DESCRIPTION\n"
    "    Prints one row per sample index and one column per channel, after a\n"
    "    header row of the channels' object paths; the first column is the\n"
    "    sample index. Without CHANNEL_PATH every channel of the file is\n"
    "    printed. A channel shorter than the others leaves its cells empty.\n"
    "\n"
    "    A CHANNEL_PATH is an object path such as /'daq1'/'sine_5Hz' or, for\n"
    "    convenience, GROUP/CHANNEL (split at the first \"/\"; use the object\n"
    "    path for names that hold a \"/\").\n"
    "\n"
    "    Channels with scaling information are printed as scaled values.\n"
    "    Numbers are printed in the shortest form that reads back exactly;\n"
    "    timestamps in ISO 8601 UTC with fractional seconds (seconds counted\n"
    "    from 1970-01-01T00:00:00Z); complex numbers as RE+IMi. In CSV,\n"
    "    string values are always quoted, inner quotes doubled (RFC 4180);\n"
    "    in TSV, backslash, tab, CR and LF in a value are written as \\\\, \\t,\n"
    "    \\r and \\n.\n"
    "\n"
    "OPTIONS\n"
    "    --start N     first sample index to print (default 0)\n"
    "    --count N     number of rows to print (default: up to the longest channel)\n"
    "    --raw         print the stored values of scaled channels, not the scaled ones\n"
    "    --format F    csv (default) or tsv\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success; 1 when the file or a channel cannot be read; 2 for a\n"
    "    wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf dump run.zarf\n"
    "    zarf dump run.zarf daq1/sine_5Hz \"/'daq2'/'events'\" --start 100 --count 20\n"
    "    zarf dump run.zarf daq2/thermocouple --raw --format tsv > counts.tsv\n";

// All columns load the same range of this many rows before any of it is printed.
constexpr uint64_t kBlockRows = 65536;

// The reader is held by a unique_ptr, so a Column can be moved but not copied.
struct Column {
  ChannelArg channel;
  uint64_t values = 0;
  std::unique_ptr<ChannelReader> reader;
};

// The type the channel's values are read in: the delivered (scaled) type,
// or with `raw` the type they were stored with.
uint32_t ReadType(const ReadOnlyFile& file, const ChannelArg& channel, bool raw, const SegmentSurvey* survey) {
  // A channel without scaling is read in its delivered type even with --raw. This return also
  // keeps a null survey from being used, since Run builds one only for --raw.
  if (!raw || !file.HasScalingInfo(channel.object)) return file.DeliveredType(channel.object);
  const auto stored = survey->storedTypes.find(channel.path);
  if (stored == survey->storedTypes.end()) {
    throw CliError("cannot tell the stored data type of " + channel.path);
  }
  // Stops here because such data cannot be shown as one plain number per cell.
  if (stored->second == ZRF_TYPE_VOREX_RAW) {
    throw CliError(channel.path + " holds acquisition-device raw data, which has no plain stored values");
  }
  return stored->second;
}

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"start", 0, true}, {"count", 0, true}, {"raw"}, {"format", 0, true}});
  if (args.Positional().empty()) UsageError("needs a FILE");
  const std::string formatName = args.Value("format", "csv");
  if (formatName != "csv" && formatName != "tsv") UsageError("--format must be csv or tsv, not \"" + formatName + "\"");
  const TableFormat format = formatName == "csv" ? TableFormat::kCsv : TableFormat::kTsv;
  const uint64_t start = args.Count("start", 0);
  const uint64_t count = args.Count("count", ZRF_COUNT_UNLIMITED);
  const bool raw = args.Has("raw");

  const ReadOnlyFile file(args.Positional()[0]);
  std::vector<ChannelArg> channels;
  if (args.Positional().size() == 1) {
    channels = AllChannels(file);
  } else {
    for (size_t i = 1; i < args.Positional().size(); ++i) channels.push_back(ResolveChannel(file, args.Positional()[i]));
  }

  std::unique_ptr<SegmentSurvey> survey;
  if (raw) {
    std::set<std::string> wanted;
    // The set drops duplicates, so a channel named twice is surveyed once but still gets two
    // columns.
    for (const ChannelArg& channel : channels) wanted.insert(channel.path);
    survey = std::make_unique<SegmentSurvey>(SurveySegments(file.Path(), wanted));
  }
  std::vector<Column> columns;
  uint64_t longest = 0;
  for (const ChannelArg& channel : channels) {
    Column column;
    column.channel = channel;
    column.values = file.ValueCount(channel.object);
    column.reader = std::make_unique<ChannelReader>(file.Handle(), channel.object,
                                                    ReadType(file, channel, raw, survey.get()));
    longest = std::max(longest, column.values);
    columns.push_back(std::move(column));
  }

  const char separator = TableSeparator(format);
  // The header stays in this buffer and goes out together with the first block of rows.
  std::string out = "index";
  for (const Column& column : columns) out += separator + TableCell(column.channel.path, format);
  out += "\n";
  // Limiting count to the rows that are left keeps the sum from overflowing when count is
  // unlimited. With 10000 rows, start 100 and count 20 end at 120, and no count ends at 10000; a
  // start past the longest channel gives no rows.
  const uint64_t end = start >= longest ? start : start + std::min(count, longest - start);
  for (uint64_t first = start; first < end; first += kBlockRows) {
    const uint64_t rows = std::min(kBlockRows, end - first);
    for (Column& column : columns) {
      // A channel of 70000 values gives 65536 in the first block, 4464 in the second and 0 from
      // then on. The test comes first because the unsigned subtraction would wrap for a channel
      // that has ended.
      const uint64_t wanted = first < column.values ? std::min(rows, column.values - first) : 0;
      // Called even when nothing is wanted, so that the reader's size is that of this block and
      // not of the one before.
      column.reader->Read(first, wanted);
    }
    for (uint64_t row = 0; row < rows; ++row) {
      out += std::to_string(first + row);
      for (const Column& column : columns) {
        out += separator;
        // The separator is already written, so skipping the value leaves an empty cell and the
        // later columns stay in place.
        if (row >= column.reader->Size()) continue;
        const CellValue value = column.reader->At(row);
        // The flag marks string values, which CSV puts in quotes even when they hold no special
        // character.
        out += TableCell(CellText(value), format, value.kind == CellValue::Kind::kString);
      }
      out += "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
  // Prints the header when there were no rows; after a normal loop the buffer is empty and this
  // writes nothing.
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Output is buffered, so a full disk or closed pipe may show up only here.
  if (std::fflush(stdout) != 0) throw CliError("writing the output failed");
  return kExitOk;
}

}  // namespace

const Command kDumpCommand = {"dump", "print channel values as CSV or TSV", kManual, Run};
