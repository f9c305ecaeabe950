#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

// A request of the view's page that cannot be answered: the HTTP status
// (400 for a malformed request, 404 for a channel the file does not hold)
// and a message for the page.
class RequestError : public std::runtime_error {
 public:
  RequestError(int status, const std::string& message) : std::runtime_error(message), status(status) {}
  int status;
};

// What the x axis of a plot counts: absolute time (seconds since 1970, from
// wf_start_time), seconds from the start (wf_start_offset + i *
// wf_increment), or the sample index.
enum class XAxis { kTime, kSeconds, kIndex };

// Parameters of one request, by name; a name given twice is refused.
using QueryParams = std::multimap<std::string, std::string>;

// The page asks for one channel's values in an x range, reduced to at most
// `columns` pixel columns.
struct SeriesQuery {
  std::string path;  // the channel's object path
  XAxis axis = XAxis::kIndex;
  bool whole = true;  // no range given: every value
  double x0 = 0, x1 = 0;
  size_t columns = 0;
};

// The bounds that keep every answer small.
constexpr size_t kMaxColumns = 4096;
constexpr size_t kMaxPathBytes = 4096;

// Reads and checks the parameters path, axis (time|seconds|index, default
// index), columns (1..kMaxColumns), and x0 and x1 (finite, x0 < x1, both or
// neither). Throws a RequestError with status 400.
SeriesQuery ParseSeriesQuery(const QueryParams& params);

// The parameter as an unsigned count (at most `limit`), or `fallback` when
// absent. Throws a RequestError with status 400.
uint64_t CountParam(const QueryParams& params, const std::string& name, uint64_t fallback, uint64_t limit);
