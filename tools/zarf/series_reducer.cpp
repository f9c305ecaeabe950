// Reducing long channels to a per-column envelope while they are read.
#include "series_reducer.h"

#include <cmath>
#include <limits>

SeriesReducer::SeriesReducer(size_t columns, double x0, double x1, uint64_t expected) : columns_(columns) {
  series_.x0 = x0;
  series_.x1 = x1;
  // Up to two values per column are drawn as they are.
  series_.envelope = expected > 2 * static_cast<uint64_t>(columns);
  scale_ = x1 > x0 ? static_cast<double>(columns) / (x1 - x0) : 0;
  if (series_.envelope) {
    series_.lows.assign(columns, std::numeric_limits<double>::quiet_NaN());
    series_.highs.assign(columns, std::numeric_limits<double>::quiet_NaN());
  }
}

void SeriesReducer::AddBlock(double firstX, double dx, const double* ys, size_t n) {
  if (!series_.envelope) {
    for (size_t i = 0; i < n; ++i) {
      if (!std::isfinite(ys[i])) continue;
      series_.xs.push_back(firstX + dx * static_cast<double>(i));
      series_.ys.push_back(ys[i]);
    }
    return;
  }
  double* lows = series_.lows.data();
  double* highs = series_.highs.data();
  const double last = static_cast<double>(columns_ - 1);
  for (size_t i = 0; i < n; ++i) {
    const double y = ys[i];
    if (!std::isfinite(y)) continue;
    double position = (firstX + dx * static_cast<double>(i) - series_.x0) * scale_;
    position = position < 0 ? 0 : position > last ? last : position;
    const size_t column = static_cast<size_t>(position);
    // A NaN low or high compares false: the first value of a column sets both.
    if (!(lows[column] <= y)) lows[column] = y;
    if (!(highs[column] >= y)) highs[column] = y;
  }
}

PlotSeries SeriesReducer::Finish(std::string label) {
  series_.label = std::move(label);
  return std::move(series_);
}
