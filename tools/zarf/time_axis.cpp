// The time axis of a channel's values.
#include "time_axis.h"

#include <cmath>

#include "cell_value.h"
#include "cli_error.h"
#include "read_only_file.h"

// Reads a channel's waveform properties into a TimeAxis and writes the time of a value as seconds
// or as an instant. TimeAxisOf checks the properties first; asking it for `absolute` guarantees
// the start that the absolute form of Text adds the seconds to.
std::string TimeAxis::Text(uint64_t k, bool absolute) const {
  return absolute ? TimestampText(TimestampPlus(start, Seconds(k))) : DoubleText(Seconds(k));
}

bool TimeAxis::SameAs(const TimeAxis& other) const {
  // Exact comparison, without tolerance; start instants count only when both axes have one.
  return offset == other.offset && increment == other.increment && hasStart == other.hasStart &&
         (!hasStart || (start.seconds == other.start.seconds && start.fraction == other.start.fraction));
}

TimeAxis TimeAxisOf(const ReadOnlyFile& file, uint64_t channel, const std::string& channelPath, bool absolute) {
  const auto lacks = [&](const char* property, const char* what) {
    return CliError(channelPath + " has no " + what + " property " + property + " for its time");
  };
  TimeAxis axis;
  axis.increment = CellNumber(file.PropertyValue(channel, "wf_increment"));
  if (!std::isfinite(axis.increment)) throw lacks("wf_increment", "numeric");
  const CellValue offset = file.PropertyValue(channel, "wf_start_offset");
  // A missing offset leaves the default 0, but one that is present and not finite is an error.
  if (offset.kind != CellValue::Kind::kMissing) {
    axis.offset = CellNumber(offset);
    if (!std::isfinite(axis.offset)) throw lacks("wf_start_offset", "finite numeric");
  }
  const CellValue start = file.PropertyValue(channel, "wf_start_time");
  axis.hasStart = start.kind == CellValue::Kind::kTimestamp;
  if (axis.hasStart) axis.start = start.time;
  if (absolute && !axis.hasStart) throw lacks("wf_start_time", "timestamp");
  return axis;
}
