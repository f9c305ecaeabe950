#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "series_reducer.h"

// One panel of a plot: its own y axis, for the series of one unit.
struct PlotPanel {
  std::string yLabel;
  std::vector<size_t> series;  // indices into PlotSpec::series
};

// A line plot: panels stacked above one shared x axis, each with its y axis
// and tick labels, the series, and a legend beneath.
struct PlotSpec {
  std::string title;
  std::string xLabel;
  double x0 = 0, x1 = 1;  // the x range shown
  std::vector<PlotSeries> series;
  std::vector<PlotPanel> panels;
};

// Pixel columns of the plot area: the resolution series are reduced to.
size_t PlotColumns();

// A self-contained SVG document of the plot. Every series is one <path>
// with class "series": a line, or for an envelope a translucent band with
// an outline, so that series beneath it stay visible. Each panel is a <g>
// with class "panel" and an axis label; the x axis label comes first.
std::string RenderSvg(const PlotSpec& spec);

// Round tick positions covering [lo, hi], about `target` of them.
std::vector<double> NiceTicks(double lo, double hi, int target);
