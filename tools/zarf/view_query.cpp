// Checking what the view's page asks for.
#include "view_query.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli_args.h"

namespace {

// Turns the page's query parameters into a checked SeriesQuery. ParseSeriesQuery takes the
// parameters one by one through small helpers, and the first that breaks a rule ends the parse
// with a RequestError of status 400, so a returned query has passed every check.
constexpr int kBadRequest = 400;
constexpr size_t kMaxNumberBytes = 64;

// The single value of a parameter; false when it is absent.
bool Param(const QueryParams& params, const std::string& name, std::string* value) {
  const size_t count = params.count(name);
  if (count == 0) return false;
  // Repeats are refused, so no choice between conflicting values is needed.
  if (count > 1) throw RequestError(kBadRequest, "parameter " + name + " given more than once");
  *value = params.find(name)->second;
  return true;
}

double FiniteParam(const QueryParams& params, const std::string& name) {
  std::string text;
  // The result is ignored because an absent parameter leaves the text empty, which the next line
  // refuses.
  Param(params, name, &text);
  if (text.empty() || text.size() > kMaxNumberBytes) throw RequestError(kBadRequest, name + " is not a number");
  // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise fail
  // a good number.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // "12x" stops at the x, "1e999" is out of range, and "inf" and "nan" parse but are not finite.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) {
    throw RequestError(kBadRequest, name + " is not a finite number: " + text.substr(0, kMaxNumberBytes));
  }
  return value;
}

XAxis AxisParam(const QueryParams& params) {
  std::string text;
  if (!Param(params, "axis", &text) || text == "index") return XAxis::kIndex;
  if (text == "time") return XAxis::kTime;
  if (text == "seconds") return XAxis::kSeconds;
  throw RequestError(kBadRequest, "axis must be time, seconds or index");
}

}  // namespace

uint64_t CountParam(const QueryParams& params, const std::string& name, uint64_t fallback, uint64_t limit) {
  std::string text;
  // The fallback is returned as it is, without a check against the limit.
  if (!Param(params, name, &text)) return fallback;
  uint64_t value = 0;
  if (text.size() > kMaxNumberBytes || !ParseCount(text, &value) || value > limit) {
    throw RequestError(kBadRequest, name + " must be a whole number up to " + std::to_string(limit));
  }
  return value;
}

SeriesQuery ParseSeriesQuery(const QueryParams& params) {
  SeriesQuery query;
  if (!Param(params, "path", &query.path) || query.path.empty()) throw RequestError(kBadRequest, "path is missing");
  if (query.path.size() > kMaxPathBytes || query.path[0] != '/') {
    throw RequestError(kBadRequest, "path must be an object path /'group'/'channel'");
  }
  query.axis = AxisParam(params);
  query.columns = static_cast<size_t>(CountParam(params, "columns", 1000, kMaxColumns));
  if (query.columns == 0) throw RequestError(kBadRequest, "columns must be at least 1");
  const bool hasX0 = params.count("x0") != 0, hasX1 = params.count("x1") != 0;
  // Either bound alone is refused; with neither, query.whole keeps its default.
  if (hasX0 != hasX1) throw RequestError(kBadRequest, "x0 and x1 come together");
  if (hasX0) {
    query.whole = false;
    query.x0 = FiniteParam(params, "x0");
    query.x1 = FiniteParam(params, "x1");
    if (!(query.x0 < query.x1)) throw RequestError(kBadRequest, "x0 must be less than x1");
  }
  return query;
}
