// Drawing a line plot as SVG.
#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "json_writer.h"

namespace {

// Turns a PlotSpec into the text of an SVG page. RenderSvg first assigns legend entries to rows,
// because the page height depends on them, then stacks the panel boxes and has each panel appended
// in turn. A panel scales its y axis to its own series, picks round ticks, and draws each series
// as one path through the same pixel mappings as its grid. Colours follow a series' index in the
// whole spec, which keeps panels and legend in agreement. The legend is drawn last and must
// advance exactly as the row assignment did.
constexpr double kWidth = 960;
constexpr double kPlotHeight = 420;
constexpr double kLeft = 84;
constexpr double kRight = 24;
constexpr double kTop = 36;
constexpr double kLegendRow = 20;
constexpr double kCharWidth = 7;
constexpr double kStackedPanelHeight = 220;
constexpr double kPanelGap = 24;
// Envelopes are translucent bands: what lies beneath them shows through.
const char kBandOpacity[] = "0.3";

// Used modulo 8, so a ninth series gets the first colour again. Both places that index this array
// hard-code the 8 and must change with its length.
const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                "#9467bd", "#8c564b", "#e377c2", "#17becf"};

// Works byte by byte on cleaned UTF-8. The unsigned comparison matters: with a signed char, the
// bytes of multi-byte characters would be negative and be dropped as control characters. Line
// breaks are dropped as well; tabs stay.
std::string Xml(const std::string& text) {
  std::string out;
  for (char c : CleanUtf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters are not allowed in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// Small negative values such as -0.04 round to "-0.0", which is written as "0.0".
std::string Num(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return std::string(buffer) == "-0.0" ? "0.0" : buffer;
}

std::string TickLabel(double value, double step) {
  char buffer[40];
  const double magnitude = std::max(std::fabs(value), std::fabs(step));
  // Fixed notation would be long or lose the value here: 12500000 is written "1.25e+07" instead.
  if (magnitude >= 1e7 || step < 1e-6) {
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
  } else {
    // As many decimals as the step needs to be exact (0.25 needs two).
    int decimals = 0;
    // Multiplies by ten until the step is whole: 0.25, 2.5, 25 gives two decimals. The tolerance
    // is relative because the rounding error grows with the scaled value, and the cap of nine ends
    // the loop for steps that never become whole.
    for (double scaled = step; decimals < 9 && std::fabs(scaled - std::round(scaled)) > 1e-6 * scaled; scaled *= 10) {
      ++decimals;
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  }
  std::string text = buffer;
  // A text of nothing but minus, zeros and point is a zero, such as "0.00" or "-0.0".
  if (text.find_first_not_of("-0.") == std::string::npos) text = "0";
  return text;
}

struct Range {
  double lo = 0, hi = 1;
};

// The result always has hi above lo for ordinary values, which the panel's y mapping needs because
// it divides by the difference. Points and envelopes go through the same loop, as the vectors a
// series does not use are empty.
Range YRange(const std::vector<PlotSeries>& series) {
  double lo = INFINITY, hi = -INFINITY;
  for (const PlotSeries& s : series) {
    for (const std::vector<double>* values : {&s.ys, &s.lows, &s.highs}) {
      for (double v : *values) {
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
  }
  // With no finite value lo is still +infinity and hi -infinity, so the default 0 to 1 is used.
  if (!(lo <= hi)) return Range{};
  if (lo == hi) {
    // A flat series needs an artificial height: all values 5 give 4.5 to 5.5, all 0 give -1 to 1.
    const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    return Range{lo - pad, hi + pad};
  }
  // Five percent of air on both sides: 0 to 10 becomes -0.5 to 10.5.
  const double pad = (hi - lo) * 0.05;
  return Range{lo - pad, hi + pad};
}

// Legend entries in rows that fit the width: the row of each entry.
std::vector<int> LegendRows(const std::vector<PlotSeries>& series, double* rowsOut) {
  std::vector<int> rows;
  double x = kLeft;
  int row = 0;
  for (const PlotSeries& s : series) {
    // The text starts 30 pixels into an entry, and 6 more separate it from the next. The text
    // width is an estimate from the label's bytes. RenderSvg advances by the same formula, so
    // change both together.
    const double width = 36 + kCharWidth * static_cast<double>(s.label.size());
    // Eight labels of ten bytes take 106 pixels each and end at 932, within the limit of 936; a
    // ninth starts row 1. The second condition keeps an entry wider than a whole row from leaving
    // an empty row before it.
    if (x + width > kWidth - kRight && x > kLeft) {
      ++row;
      x = kLeft;
    }
    rows.push_back(row);
    x += width;
  }
  *rowsOut = series.empty() ? 0 : row + 1;
  return rows;
}

}  // namespace

// 960 - 84 - 24 = 852, one column for each pixel of the plot area's width.
size_t PlotColumns() { return static_cast<size_t>(kWidth - kLeft - kRight); }

// For 0 to 10 with target 8 the rough step is 1.25 and the power 1; factor 2 is the first to reach
// it, giving 0, 2, 4, 6, 8, 10.
std::vector<double> NiceTicks(double lo, double hi, int target) {
  std::vector<double> ticks;
  // An empty, reversed or non-finite range has no ticks; the panel code then takes the whole range
  // as its step.
  if (!(hi > lo) || !std::isfinite(hi - lo)) return ticks;
  const double rough = (hi - lo) / target;
  const double power = std::pow(10, std::floor(std::log10(rough)));
  double step = power;
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    step = factor * power;
    if (step >= rough) break;
  }
  // The small slack here and in the loop keeps a tick that lies on a bound from being lost to
  // rounding.
  const double first = std::ceil(lo / step - 1e-9);
  // Each tick is multiplied out, not summed, so errors do not pile up. The limit of 100 also ends
  // the loop when k is so large that adding 1 no longer changes it.
  for (double k = first; k * step <= hi + step * 1e-9 && ticks.size() < 100; k += 1) ticks.push_back(k * step);
  return ticks;
}

namespace {

// Where a panel sits on the page.
struct PanelBox {
  double top = 0, height = 0;
};

std::string SeriesPathData(const PlotSeries& s, const std::function<double(double)>& px,
                           const std::function<double(double)>& py) {
  std::string d;
  bool open = false;
  // The first point after open is cleared starts a new subpath with M; the following ones continue
  // it with L.
  const auto point = [&](double xPixel, double yPixel) {
    d += (open ? "L" : "M") + Num(xPixel) + " " + Num(yPixel);
    open = true;
  };
  if (!s.envelope) {
    for (size_t i = 0; i < s.xs.size(); ++i) point(px(s.xs[i]), py(s.ys[i]));
    return d;
  }
  // Each run of columns with values is one closed band: along the highs,
  // then back along the lows.
  const double columnWidth = (px(s.x1) - px(s.x0)) / static_cast<double>(s.lows.size());
  // Values are drawn at the middle of their column: a series spanning the full shown range in 852
  // columns has column 0 at x = 84.5.
  const auto xOf = [&](size_t c) { return px(s.x0) + (static_cast<double>(c) + 0.5) * columnWidth; };
  for (size_t c = 0; c < s.lows.size();) {
    // Testing the lows is enough, since the reducer sets a column's low and high with the same
    // first value.
    if (std::isnan(s.lows[c])) {
      ++c;
      continue;
    }
    size_t end = c;
    while (end < s.lows.size() && !std::isnan(s.lows[end])) ++end;
    open = false;
    for (size_t k = c; k < end; ++k) point(xOf(k), py(s.highs[k]));
    // Going back from right to left keeps the outline from crossing itself. The decrement inside
    // the test lets the unsigned k visit c and still stop when c is 0. A run of one column becomes
    // a vertical line, visible only through its stroke.
    for (size_t k = end; k-- > c;) point(xOf(k), py(s.lows[k]));
    d += "Z";
    c = end;
  }
  return d;
}

void AppendPanel(std::string& svg, const PlotSpec& spec, size_t index, const PanelBox& box, bool bottom) {
  const PlotPanel& panel = spec.panels[index];
  std::vector<PlotSeries> own;
  for (size_t k : panel.series) own.push_back(spec.series[k]);
  const double plotBottom = box.top + box.height;
  const double plotRight = kWidth - kRight;
  const Range y = YRange(own);
  // An empty x range is widened to 1, as px divides by it.
  const double x0 = spec.x0, x1 = spec.x1 > spec.x0 ? spec.x1 : spec.x0 + 1;
  const std::function<double(double)> px = [&](double x) { return kLeft + (x - x0) / (x1 - x0) * (plotRight - kLeft); };
  // SVG's y grows downward, so values are measured up from the bottom edge.
  const std::function<double(double)> py = [&](double v) { return plotBottom - (v - y.lo) / (y.hi - y.lo) * box.height; };
  // Ids must be unique within the document, hence the panel index.
  const std::string clip = "plot-area-" + std::to_string(index);

  svg += "<g class=\"panel\">\n";
  svg += "<defs><clipPath id=\"" + clip + "\"><rect x=\"" + Num(kLeft) + "\" y=\"" + Num(box.top) + "\" width=\"" +
         Num(plotRight - kLeft) + "\" height=\"" + Num(box.height) + "\"/></clipPath></defs>\n";
  const std::vector<double> xTicks = NiceTicks(x0, x1, 8);
  const std::vector<double> yTicks = NiceTicks(y.lo, y.hi, box.height < kPlotHeight ? 4 : 6);
  // With fewer than two ticks there is no spacing to measure, so the range itself sets the label
  // precision.
  const double xStep = xTicks.size() > 1 ? xTicks[1] - xTicks[0] : x1 - x0;
  const double yStep = yTicks.size() > 1 ? yTicks[1] - yTicks[0] : y.hi - y.lo;
  svg += "<g class=\"grid\" stroke=\"#e6e6e6\" stroke-width=\"1\">\n";
  for (double t : xTicks) {
    svg += "<line x1=\"" + Num(px(t)) + "\" y1=\"" + Num(box.top) + "\" x2=\"" + Num(px(t)) + "\" y2=\"" +
           Num(plotBottom) + "\"/>\n";
  }
  for (double t : yTicks) {
    svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(py(t)) + "\" x2=\"" + Num(plotRight) + "\" y2=\"" +
           Num(py(t)) + "\"/>\n";
  }
  svg += "</g>\n<g class=\"ticks\" fill=\"#333\">\n";
  // Every panel has the vertical grid lines, but only the lowest carries the shared axis' marks
  // and numbers.
  if (bottom) {
    for (double t : xTicks) {
      svg += "<line x1=\"" + Num(px(t)) + "\" y1=\"" + Num(plotBottom) + "\" x2=\"" + Num(px(t)) + "\" y2=\"" +
             Num(plotBottom + 5) + "\" stroke=\"#333\"/>\n";
      svg += "<text class=\"tick-label\" x=\"" + Num(px(t)) + "\" y=\"" + Num(plotBottom + 18) +
             "\" text-anchor=\"middle\">" + Xml(TickLabel(t, xStep)) + "</text>\n";
    }
  }
  for (double t : yTicks) {
    svg += "<line x1=\"" + Num(kLeft - 5) + "\" y1=\"" + Num(py(t)) + "\" x2=\"" + Num(kLeft) + "\" y2=\"" +
           Num(py(t)) + "\" stroke=\"#333\"/>\n";
    svg += "<text class=\"tick-label\" x=\"" + Num(kLeft - 8) + "\" y=\"" + Num(py(t) + 4) +
           "\" text-anchor=\"end\">" + Xml(TickLabel(t, yStep)) + "</text>\n";
  }
  svg += "</g>\n";
  const double middle = box.top + box.height / 2;
  svg += "<text class=\"axis-label\" x=\"18\" y=\"" + Num(middle) + "\" text-anchor=\"middle\" transform=\"rotate(-90 18 " +
         Num(middle) + ")\">" + Xml(panel.yLabel) + "</text>\n";

  // Clipping cuts off what a series has outside the shown x range, which px would place over the
  // margins.
  svg += "<g clip-path=\"url(#" + clip + ")\" stroke-width=\"1.2\" stroke-linejoin=\"round\">\n";
  for (size_t k : panel.series) {
    const PlotSeries& s = spec.series[k];
    const std::string colour = kColours[k % 8];
    const std::string paint = s.envelope ? "fill=\"" + colour + "\" fill-opacity=\"" + kBandOpacity + "\" stroke=\"" +
                                               colour + "\" stroke-width=\"0.8\""
                                         : "fill=\"none\" stroke=\"" + colour + "\"";
    svg += "<path class=\"series\" " + paint + " d=\"" + SeriesPathData(s, px, py) + "\"><title>" + Xml(s.label) +
           "</title></path>\n";
  }
  svg += "</g>\n";
  svg += "<rect class=\"frame\" x=\"" + Num(kLeft) + "\" y=\"" + Num(box.top) + "\" width=\"" + Num(plotRight - kLeft) +
         "\" height=\"" + Num(box.height) + "\" fill=\"none\" stroke=\"#333\"/>\n";
  svg += "</g>\n";
}

}  // namespace

std::string RenderSvg(const PlotSpec& spec) {
  double legendRows = 0;
  const std::vector<int> rows = LegendRows(spec.series, &legendRows);
  const size_t panels = spec.panels.size();
  // One panel keeps the full height; stacked panels share a taller page.
  const double panelHeight = panels <= 1 ? kPlotHeight : kStackedPanelHeight;
  std::vector<PanelBox> boxes;
  for (size_t k = 0; k < panels; ++k) {
    // Stacked panels are 244 pixels apart: tops at 36, 280, 524.
    boxes.push_back({kTop + static_cast<double>(k) * (panelHeight + kPanelGap), panelHeight});
  }
  const double plotBottom = boxes.empty() ? kTop + kPlotHeight : boxes.back().top + boxes.back().height;
  // One panel with one legend row ends at 456, and the page is 456 + 58 + 20 + 8 = 542 high. The
  // first legend baseline lies at 518, so the offsets here and in the legend loop belong together.
  const double height = plotBottom + 58 + legendRows * kLegendRow + 8;
  const double plotRight = kWidth - kRight;

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" + Num(height) +
         "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>" + Xml(spec.title) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += "<text class=\"title\" x=\"" + Num(kLeft) + "\" y=\"22\" font-size=\"14\">" + Xml(spec.title) + "</text>\n";
  svg += "<text class=\"axis-label\" x=\"" + Num((kLeft + plotRight) / 2) + "\" y=\"" + Num(plotBottom + 38) +
         "\" text-anchor=\"middle\">" + Xml(spec.xLabel) + "</text>\n";
  for (size_t k = 0; k < panels; ++k) AppendPanel(svg, spec, k, boxes[k], k + 1 == panels);

  // The legend, beneath the x axis label.
  svg += "<g class=\"legend\">\n";
  double x = kLeft;
  int row = 0;
  for (size_t k = 0; k < spec.series.size(); ++k) {
    // x restarts only where LegendRows began a new row.
    if (rows[k] != row) {
      row = rows[k];
      x = kLeft;
    }
    const double yRow = plotBottom + 62 + row * kLegendRow;
    svg += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(yRow - 4) + "\" x2=\"" + Num(x + 24) + "\" y2=\"" +
           Num(yRow - 4) + "\" stroke=\"" + kColours[k % 8] + "\" stroke-width=\"3\"/>\n";
    svg += "<text x=\"" + Num(x + 30) + "\" y=\"" + Num(yRow) + "\">" + Xml(spec.series[k].label) + "</text>\n";
    x += 36 + kCharWidth * static_cast<double>(spec.series[k].label.size());
  }
  svg += "</g>\n</svg>\n";
  return svg;
}
