#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "series_reducer.h"

// A line plot: axes with tick labels, the series, and a legend beneath.
struct PlotSpec {
  std::string title;
  std::string xLabel;
  std::string yLabel;
  double x0 = 0, x1 = 1;  // the x range shown
  std::vector<PlotSeries> series;
};

// Pixel columns of the plot area: the resolution series are reduced to.
size_t PlotColumns();

// A self-contained SVG document of the plot. Every series is one <path>
// with class "series".
std::string RenderSvg(const PlotSpec& spec);

// Round tick positions covering [lo, hi], about `target` of them.
std::vector<double> NiceTicks(double lo, double hi, int target);
