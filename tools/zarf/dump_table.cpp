// The table of values that `zarf dump` prints.
#include "dump_table.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "cli_error.h"

namespace {

// Prints channels side by side as rows of text, reading at most this many rows per column at a
// time. The constructor fixes the columns, their names and the time axis, and TakeColumns then
// attaches a value count and a reader to each column. Print relies on those readers, which belong
// to the currently open file. Reopen replaces file, counts and readers together to pick up
// appended rows, and after it returns false there is nothing to print from until a later call
// succeeds.
constexpr uint64_t kBlockRows = 65536;

// The type the channel's values are read in: the delivered (scaled) type,
// or with `raw` the type they were stored with.
uint32_t ReadType(const ReadOnlyFile& file, const ChannelArg& channel, bool raw, const SegmentSurvey* survey) {
  // Stored and delivered type are told apart only for channels with scaling information. The
  // survey is not touched before this test, so it may be null when raw is off.
  if (!raw || !file.HasScalingInfo(channel.object)) return file.DeliveredType(channel.object);
  const auto stored = survey->storedTypes.find(channel.path);
  if (stored == survey->storedTypes.end()) {
    throw CliError("cannot tell the stored data type of " + channel.path);
  }
  if (stored->second == ZRF_TYPE_VOREX_RAW) {
    throw CliError(channel.path + " holds acquisition-device raw data, which has no plain stored values");
  }
  return stored->second;
}

}  // namespace

DumpTable::DumpTable(const DumpOptions& options, const std::string& path, const std::vector<std::string>& channelArgs)
    : options_(options), path_(path) {
  file_ = std::make_unique<ReadOnlyFile>(path);
  std::vector<ChannelArg> channels;
  if (channelArgs.empty()) {
    channels = AllChannels(*file_);
  } else {
    for (const std::string& arg : channelArgs) channels.push_back(ResolveChannel(*file_, arg));
  }
  // The channels are passed together and the names come back in the same order, so index i fits
  // both lists.
  const std::vector<std::string> shortNames = ShortNames(channels);
  for (size_t i = 0; i < channels.size(); ++i) {
    Column column;
    column.channel = channels[i];
    column.name = options.shortNames ? shortNames[i] : channels[i].path;
    columns_.push_back(std::move(column));
  }
  if (options.raw) {
    std::set<std::string> wanted;
    for (const ChannelArg& channel : channels) wanted.insert(channel.path);
    // Has to exist before TakeColumns runs, because ReadType looks up the stored types in it. It
    // is limited to the chosen channels and kept across Reopen.
    survey_ = std::make_unique<SegmentSurvey>(SurveySegments(file_->Path(), wanted));
  }
  if (options.time != TimeColumn::kNone) TakeTimeAxis();
  TakeColumns();
}

std::string DumpTable::Header() const {
  const char separator = TableSeparator(options_.format);
  std::string out = "index";
  // The std::string is needed: a char plus a plain literal would be pointer arithmetic, not text.
  if (options_.time != TimeColumn::kNone) out += separator + std::string("time");
  for (const Column& column : columns_) out += separator + TableCell(column.name, options_.format);
  return out + "\n";
}

uint64_t DumpTable::CompleteRows() const {
  // Starts at the largest count so that the first column lowers it; without columns the answer
  // must be 0, not unlimited. Columns of 10 and 7 values give 7 here and 10 in LongestRows.
  uint64_t rows = columns_.empty() ? 0 : ZRF_COUNT_UNLIMITED;
  for (const Column& column : columns_) rows = std::min(rows, column.values);
  return rows;
}

uint64_t DumpTable::LongestRows() const {
  uint64_t rows = 0;
  for (const Column& column : columns_) rows = std::max(rows, column.values);
  return rows;
}

void DumpTable::Print(uint64_t first, uint64_t end) {
  const char separator = TableSeparator(options_.format);
  const bool absolute = options_.time == TimeColumn::kAbsolute;
  std::string out;
  for (; first < end; first += kBlockRows) {
    // Rows 0 to 150,000 are printed in blocks of 65,536, 65,536 and 18,928.
    const uint64_t rows = std::min(kBlockRows, end - first);
    for (Column& column : columns_) {
      // A column that ended before this block gets 0. Subtracting without the test would wrap
      // around to a huge count.
      const uint64_t wanted = first < column.values ? std::min(rows, column.values - first) : 0;
      column.reader->Read(first, wanted);
    }
    for (uint64_t row = 0; row < rows; ++row) {
      out += std::to_string(first + row);
      if (options_.time != TimeColumn::kNone) out += separator + time_.Text(first + row, absolute);
      for (const Column& column : columns_) {
        out += separator;
        // The separator is already written, so a column that has run out leaves an empty cell and
        // the columns after it stay in place.
        if (row >= column.reader->Size()) continue;
        const CellValue value = column.reader->At(row);
        out += TableCell(CellText(value), options_.format, value.kind == CellValue::Kind::kString);
      }
      out += "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
  if (std::fflush(stdout) != 0) throw CliError("writing the output failed");
}

bool DumpTable::Reopen() {
  // The readers were made from the file's handle, so they go before the file does.
  for (Column& column : columns_) column.reader.reset();
  file_.reset();  // a handle left open would keep the file loaded as it was
  try {
    file_ = std::make_unique<ReadOnlyFile>(path_);
    for (Column& column : columns_) {
      // The object number belongs to the handle that was just closed, so the channel is looked up
      // again by its path, which stays the same.
      column.channel.object = file_->Find(column.channel.path);
      if (column.channel.object == ZRF_OBJ_NONE) throw CliError("gone: " + column.channel.path);
    }
    TakeColumns();
    return true;
  } catch (const CliError&) {
    // The failure may come after some columns were renewed. Dropping all readers and the file
    // leaves one clear state, in which IsOpen() is false.
    for (Column& column : columns_) column.reader.reset();
    file_.reset();
    return false;
  }
}

void DumpTable::TakeTimeAxis() {
  const bool absolute = options_.time == TimeColumn::kAbsolute;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const ChannelArg& channel = columns_[i].channel;
    const TimeAxis axis = TimeAxisOf(*file_, channel.object, channel.path, absolute);
    // The first channel sets the axis and the others must match it, since the table has a single
    // time column.
    if (i == 0) {
      time_ = axis;
    } else if (!axis.SameAs(time_)) {
      throw CliError("--time needs channels with the same timing, but " + channel.path + " differs from " +
                     columns_[0].channel.path);
    }
  }
}

// Needs an open file and, for raw values, the survey. The constructor and Reopen both end with it,
// so counts and readers come from the same opening of the file.
void DumpTable::TakeColumns() {
  dataPath_ = file_->Path();
  for (Column& column : columns_) {
    column.values = file_->ValueCount(column.channel.object);
    column.reader = std::make_unique<ChannelReader>(file_->Handle(), column.channel.object,
                                                    ReadType(*file_, column.channel, options_.raw, survey_.get()));
  }
}
