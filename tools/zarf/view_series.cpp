// Answering the view's requests for channel values.
#include "view_series.h"

#include <algorithm>
#include <cmath>

#include "channel_reader.h"
#include "read_only_file.h"
#include "series_reducer.h"
#include "zarf.h"

namespace {

// Turns a series query into the JSON that the page plots. SeriesAnswer resolves the path to a
// channel, reads its timing, maps the asked x range to value indexes through the line x = origin +
// index * step, and then feeds those values block by block to a reducer, so that a long range is
// never requested in one piece. A query that cannot be met ends in a RequestError before the first
// value is read.
constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;
constexpr uint64_t kBlockValues = uint64_t{1} << 20;
constexpr double kFractionScale = 18446744073709551616.0;  // 2^64

const char* AxisName(XAxis axis) {
  switch (axis) {
    case XAxis::kTime: return "time";
    case XAxis::kSeconds: return "seconds";
    case XAxis::kIndex: break;
  }
  return "index";
}

uint64_t FindChannel(const ReadOnlyFile& file, const std::string& path) {
  char* name = nullptr;
  const int32_t malformed = ZrfChannelNameFromObjPathU_NT(&name, path.c_str());
  const bool named = !TakeString(name).empty();
  uint64_t object = ZRF_OBJ_NONE;
  if (malformed != 0 || ZrfFileBufGetObjIdFromPathU_NT(path.c_str(), file.Handle(), &object) != 0) {
    throw RequestError(kBadRequest, "malformed object path");
  }
  // A path without a channel name, such as a group's, is a 400 whether or not the object exists;
  // 404 is kept for a well-formed channel path that the file does not hold.
  if (object == ZRF_OBJ_NONE) throw RequestError(named ? kNotFound : kBadRequest, named ? "no such channel" : "not a channel");
  if (!named || file.Level(object) != ZRF_OBJ_LEVEL_CHANNEL) throw RequestError(kBadRequest, "not a channel");
  return object;
}

// The index range [first, last] that covers [x0, x1], with one value more
// on each side so that lines reach the edges; false when none is left.
bool IndexRange(const SeriesQuery& query, uint64_t count, double origin, double step, uint64_t* first,
                uint64_t* last) {
  if (count == 0) return false;
  const double end = static_cast<double>(count - 1);
  if (query.whole) {
    *first = 0;
    *last = count - 1;
    return true;
  }
  // With origin 10 and step 0.5, the range 11 to 12 gives floor(2) - 1 = 1 and ceil(4) + 1 = 5.
  // The step must be greater than zero, which ReadTiming ensures for the time axes.
  const double from = std::floor((query.x0 - origin) / step) - 1;
  const double to = std::ceil((query.x1 - origin) / step) + 1;
  // Rejects ranges wholly before or after the values, and a NaN bound too, since it compares
  // false. The clamping below keeps negative or huge bounds out of the conversion to unsigned.
  if (!(to >= 0 && from <= end)) return false;
  *first = static_cast<uint64_t>(std::max(from, 0.0));
  *last = static_cast<uint64_t>(std::min(to, end));
  return *first <= *last;
}

}  // namespace

bool ChannelTiming::Supports(XAxis axis) const {
  return axis == XAxis::kIndex || (hasStep && (axis == XAxis::kSeconds || hasStart));
}

// Ask Supports() first: without a usable wf_increment this still fills in the default step of 1.
void ChannelTiming::Line(XAxis axis, double* origin, double* distance) const {
  *origin = axis == XAxis::kIndex ? 0 : offset + (axis == XAxis::kTime ? start : 0);
  *distance = axis == XAxis::kIndex ? 1 : step;
}

ChannelTiming ReadTiming(const ReadOnlyFile& file, uint64_t channel) {
  ChannelTiming timing;
  const CellValue start = file.PropertyValue(channel, "wf_start_time");
  if (start.kind == CellValue::Kind::kTimestamp) {
    timing.hasStart = true;
    // The fraction counts units of 2^-64 second, so 2^63 adds 0.5.
    timing.start = static_cast<double>(start.time.seconds) + static_cast<double>(start.time.fraction) / kFractionScale;
  }
  const double step = CellNumber(file.PropertyValue(channel, "wf_increment"));
  // Zero, negative, infinite and NaN increments all count as no step, because IndexRange divides
  // by it.
  timing.hasStep = std::isfinite(step) && step > 0;
  if (timing.hasStep) timing.step = step;
  const double offset = CellNumber(file.PropertyValue(channel, "wf_start_offset"));
  if (std::isfinite(offset)) timing.offset = offset;
  return timing;
}

nlohmann::json SeriesAnswer(const ReadOnlyFile& file, const SeriesQuery& query) {
  const uint64_t channel = FindChannel(file, query.path);
  const ChannelTiming timing = ReadTiming(file, channel);
  if (!timing.Supports(query.axis)) {
    throw RequestError(kBadRequest, std::string("the channel has no timing for a ") + AxisName(query.axis) + " axis");
  }
  double origin = 0, step = 1;
  timing.Line(query.axis, &origin, &step);
  const uint64_t count = file.ValueCount(channel);

  nlohmann::json answer = {{"path", query.path}, {"axis", AxisName(query.axis)}, {"count", count}};
  uint64_t first = 0, last = 0;
  // An empty range is answered before the type is asked for, so a channel without values gets
  // empty arrays instead of an error. The last index of -1 lies below the first, which marks the
  // range as empty.
  if (!IndexRange(query, count, origin, step, &first, &last)) {
    answer.update({{"envelope", false}, {"first", 0}, {"last", -1}, {"x", nlohmann::json::array()},
                   {"y", nlohmann::json::array()}});
    return answer;
  }
  const uint32_t type = file.DeliveredType(channel);
  if (!IsNumericType(type)) throw RequestError(kBadRequest, "values of type " + TypeName(type) + " are not numbers");

  const uint64_t wanted = last - first + 1;
  const double xFirst = origin + step * static_cast<double>(first);
  const double xLast = origin + step * static_cast<double>(last);
  SeriesReducer reducer(query.columns, xFirst, xLast, wanted);
  ChannelReader reader(file.Handle(), channel, type);
  std::vector<double> numbers;
  for (uint64_t done = 0; done < wanted;) {
    const uint64_t got = reader.Read(first + done, std::min(kBlockValues, wanted - done));
    // Without this, a read that delivers nothing would repeat forever.
    if (got == 0) break;
    reader.Numbers(&numbers);
    // The block's x is computed from its index, not added up from block to block, so rounding
    // errors do not accumulate.
    reducer.AddBlock(origin + step * static_cast<double>(first + done), step, numbers.data(), numbers.size());
    done += got;
  }
  const PlotSeries series = reducer.Finish(query.path);
  answer.update({{"envelope", series.envelope}, {"first", first}, {"last", last}});
  if (series.envelope) {
    answer.update({{"x0", series.x0}, {"x1", series.x1}, {"lo", series.lows}, {"hi", series.highs}});
  } else {
    answer.update({{"x", series.xs}, {"y", series.ys}});
  }
  return answer;
}
