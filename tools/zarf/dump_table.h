#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "channel_arg.h"
#include "channel_reader.h"
#include "read_only_file.h"
#include "segment_survey.h"
#include "table_text.h"
#include "time_axis.h"
#include "zarf.h"

// Seconds between looks at a followed file, unless told otherwise.
constexpr double kDefaultFollowInterval = 0.2;

// What `zarf dump` prints: which rows, in which form.
enum class TimeColumn { kNone, kRelative, kAbsolute };

struct DumpOptions {
  uint64_t start = 0;
  uint64_t count = ZRF_COUNT_UNLIMITED;
  bool raw = false;
  TableFormat format = TableFormat::kCsv;
  bool shortNames = false;
  TimeColumn time = TimeColumn::kNone;
  bool follow = false;
  double interval = kDefaultFollowInterval;
  double timeout = 0;  // 0: no timeout
};

// The table of `zarf dump`: its columns, read from the file as it was last
// opened. Channels are named as on the command line (none: all of them).
class DumpTable {
 public:
  DumpTable(const DumpOptions& options, const std::string& path, const std::vector<std::string>& channelArgs);

  std::string Header() const;
  // Rows every channel holds a value for, and rows any channel holds one for.
  uint64_t CompleteRows() const;
  uint64_t LongestRows() const;
  // Prints rows [first, end) to stdout. Throws a CliError when writing fails.
  void Print(uint64_t first, uint64_t end);

  // Opens the file again to see what was appended since; false (keeping
  // the counts it had) while it cannot be opened, as when a writer is half
  // way through a segment.
  bool Reopen();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& DataPath() const { return dataPath_; }

 private:
  struct Column {
    ChannelArg channel;
    std::string name;
    uint64_t values = 0;
    std::unique_ptr<ChannelReader> reader;
  };

  void TakeTimeAxis();
  void TakeColumns();

  const DumpOptions& options_;
  std::string path_;
  std::string dataPath_;
  std::unique_ptr<ReadOnlyFile> file_;
  std::unique_ptr<SegmentSurvey> survey_;
  std::vector<Column> columns_;
  TimeAxis time_;
};
