#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One line of a plot, in data coordinates. A short series keeps its points;
// a long one keeps, per pixel column, the least and greatest value that
// falls in it (its envelope), so that memory does not grow with its length.
struct PlotSeries {
  std::string label;
  bool envelope = false;
  std::vector<double> xs, ys;      // the points, when not an envelope
  std::vector<double> lows, highs;  // per column; NaN where no value fell
  double x0 = 0, x1 = 1;            // the x range that the columns divide
};

// Builds a PlotSeries from values that arrive in blocks. Values that are not
// finite are left out.
class SeriesReducer {
 public:
  // `columns` pixel columns share the x range [x0, x1]; `expected` is the
  // number of values that will arrive.
  SeriesReducer(size_t columns, double x0, double x1, uint64_t expected);

  // Values ys[0..n) at x = firstX, firstX + dx, ...
  void AddBlock(double firstX, double dx, const double* ys, size_t n);

  PlotSeries Finish(std::string label);

 private:
  PlotSeries series_;
  size_t columns_;
  double scale_;
};
