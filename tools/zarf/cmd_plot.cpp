// zarf plot: channels as an SVG line plot.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "channel_arg.h"
#include "channel_reader.h"
#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "read_only_file.h"
#include "series_reducer.h"
#include "svg_plot.h"
#include "zarf.h"

namespace {

// Resolves the named channels, places their values on one shared x axis and writes the result as
// an SVG. Run works in passes over a vector of Line: the first collects type, range, timing and
// unit of each channel, the second groups the channels into panels by unit, and the third finds
// the x range. After that the values are read block by block through a reducer that needs the
// final x range. The output is opened only after the whole SVG text exists, so a channel that
// fails to read leaves an existing OUT untouched.
const char kManual[] =
    "NAME\n"
    "    zarf plot - draw channels as a line plot in an SVG file\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf plot FILE CHANNEL_PATH... -o OUT.svg|- [--start N] [--count N]\n"
    "\n"
    "DESCRIPTION\n"
    "    Draws the values of each channel as one line, with axes, tick labels\n"
    "    and a legend of the channels' names and units (their \"unit_string\"\n"
    "    property). Channels with scaling information are drawn scaled.\n"
    "    Channels of different units are drawn in panels stacked above one\n"
    "    shared x axis, one panel per unit (channels without a unit share\n"
    "    one), each with its own y axis.\n"
    "\n"
    "    When every channel has a \"wf_increment\" property the x axis shows\n"
    "    seconds: value i of a channel lies at wf_start_offset + i *\n"
    "    wf_increment (\"wf_start_offset\" counts as 0 when absent). Otherwise\n"
    "    the x axis shows the sample index.\n"
    "\n"
    "    Channels are read in blocks. A channel with more values than twice\n"
    "    the plot's pixel columns is drawn as its envelope: the least and the\n"
    "    greatest value of each pixel column, so that very long channels plot\n"
    "    quickly and with little memory. An envelope is a translucent band\n"
    "    with an outline, so that channels it overlaps stay visible. The SVG\n"
    "    is self-contained.\n"
    "\n"
    "    A CHANNEL_PATH is an object path such as /'daq1'/'sine_5Hz' or\n"
    "    GROUP/CHANNEL.\n"
    "\n"
    "OPTIONS\n"
    "    -o, --output OUT.svg   the file to write (required); its name must end\n"
    "                           in .svg; - writes the SVG to standard output\n"
    "    --start N              first sample index to draw (default 0)\n"
    "    --count N              number of values to draw per channel (default all)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success; 1 when a channel cannot be read or plotted, or OUT\n"
    "    cannot be written; 2 for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf plot run.zarf daq1/sine_5Hz daq1/noise -o run.svg\n"
    "    zarf plot run.zarf \"/'daq2'/'thermocouple'\" -o temp.svg --start 1000 --count 5000\n"
    "    zarf plot run.zarf daq1/sine_5Hz daq2/thermocouple -o - > both.svg\n";

// Bounds the memory of one read: 1,048,576 values take 8 MiB once they are converted to doubles.
constexpr uint64_t kBlockValues = uint64_t{1} << 20;

// Gathered in two steps: timing and unit come from the channel's properties, while the label has
// to wait until all channels are known, and so does the choice to keep the timing. The offset
// belongs to value 0 of the channel, not to the first value drawn, so --start must be added when
// an x is computed.
struct Line {
  ChannelArg channel;
  uint32_t type = 0;
  uint64_t count = 0;  // values to draw
  double offset = 0;   // x of value 0
  double step = 1;     // x distance of neighbouring values
  std::string label;
  std::string unit;
};

// Reads a property as a number. Whatever does not come out finite counts as absent and yields 0,
// so NaN or infinity never reaches the x axis.
double NumberProperty(const ReadOnlyFile& file, uint64_t object, const std::string& name, bool* present) {
  const CellValue value = file.PropertyValue(object, name);
  const double number = CellNumber(value);
  *present = std::isfinite(number);
  return *present ? number : 0;
}

const char kStandardOutput[] = "-";
const char kSvgExtension[] = ".svg";

// Refuses names of other formats: the plot is SVG only.
void CheckOutputName(const std::string& output) {
  if (output == kStandardOutput) return;
  // sizeof counts the terminating null as well, so 5 - 1 gives the 4 characters of the ending.
  const size_t length = sizeof kSvgExtension - 1;
  // The strict comparison demands a name before the ending: a bare ".svg" leaves the ending empty
  // and is refused, while "a.svg" passes.
  std::string ending = output.size() > length ? output.substr(output.size() - length) : "";
  // Ignores case, so RUN.SVG is accepted. The cast to unsigned char is needed because tolower is
  // undefined for negative values, which a plain char can hold.
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ending != kSvgExtension) {
    UsageError("plots are written as SVG only: OUT must end in .svg (or be - for standard output), not \"" +
               output + "\"");
  }
}

void WriteFile(const std::string& path, const std::string& text) {
  if (path == kStandardOutput) {
    // fwrite may only fill the buffer, so a full disk or a closed pipe can first show in the
    // flush.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
      throw CliError("writing the SVG to standard output failed");
    }
    return;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
  // release() hands the file to fclose, whose result has to be checked because it writes out the
  // rest of the buffer. It also keeps the unique_ptr from closing the file twice; after a failed
  // fwrite the unique_ptr still does the closing.
  if (!out || std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() ||
      std::fclose(out.release()) != 0) {
    throw CliError("cannot write " + path + ": " + std::strerror(errno));
  }
}

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"output", 'o', true}, {"start", 0, true}, {"count", 0, true}});
  if (args.Positional().size() < 2) UsageError("needs a FILE and at least one CHANNEL_PATH");
  if (!args.Has("output")) UsageError("needs -o OUT.svg");
  const std::string output = args.Value("output");
  CheckOutputName(output);
  const uint64_t start = args.Count("start", 0);
  const uint64_t count = args.Count("count", ZRF_COUNT_UNLIMITED);

  const ReadOnlyFile file(args.Positional()[0]);
  std::vector<Line> lines;
  bool allTimed = true;
  for (size_t i = 1; i < args.Positional().size(); ++i) {
    Line line;
    line.channel = ResolveChannel(file, args.Positional()[i]);
    line.type = file.DeliveredType(line.channel.object);
    const uint64_t values = file.ValueCount(line.channel.object);
    // A channel without values has no type, and draws nothing.
    if (values > 0 && !IsNumericType(line.type)) {
      throw CliError("cannot plot " + line.channel.path + ": its values are of type " + TypeName(line.type));
    }
    // The test comes first because values - start would wrap around when start lies past the end.
    // With 1000 values, --start 900 and --count 500 give min(500, 100) = 100 values; --start 1000
    // gives 0.
    line.count = start < values ? std::min(count, values - start) : 0;
    bool timed = false, offsetGiven = false;
    line.step = NumberProperty(file, line.channel.object, "wf_increment", &timed);
    line.offset = NumberProperty(file, line.channel.object, "wf_start_offset", &offsetGiven);
    // One channel without a positive, finite increment turns the time axis off for all of them. A
    // missing offset does not, since it reads as 0.
    allTimed = allTimed && timed && line.step > 0;
    const CellValue unit = file.PropertyValue(line.channel.object, "unit_string");
    if (unit.kind == CellValue::Kind::kString) line.unit = unit.text;
    lines.push_back(line);
  }
  std::vector<ChannelArg> channels;
  for (const Line& line : lines) channels.push_back(line.channel);
  const std::vector<std::string> names = ShortNames(channels);
  PlotSpec spec;
  // One panel per unit, in the order the units first appear.
  std::map<std::string, size_t> panelOfUnit;
  for (size_t k = 0; k < lines.size(); ++k) {
    Line& line = lines[k];
    // The lines share one x axis, so seconds and sample indexes cannot be mixed. This is known
    // only after the last channel was looked at, hence the second pass.
    if (!allTimed) {
      line.offset = 0;
      line.step = 1;
    }
    line.label = names[k];
    if (!line.unit.empty()) line.label += " (" + line.unit + ")";
    // emplace offers the index the next panel would get and leaves an existing entry alone. Units
    // V, A, V thus give the panels 0, 1, 0, and a panel is added just for the first two.
    const auto panel = panelOfUnit.emplace(line.unit, spec.panels.size());
    if (panel.second) spec.panels.push_back({line.unit.empty() ? "Value" : "Value (" + line.unit + ")", {}});
    // k is an index into spec.series, which is filled further down in the order of lines. That
    // loop must therefore add a series for every line, even for one without values.
    spec.panels[panel.first->second].series.push_back(k);
  }
  spec.title = file.GivenPath();
  spec.xLabel = allTimed ? "Time (s)" : "Sample index";
  double x0 = INFINITY, x1 = -INFINITY;
  for (const Line& line : lines) {
    if (line.count == 0) continue;
    x0 = std::min(x0, line.offset + line.step * static_cast<double>(start));
    x1 = std::max(x1, line.offset + line.step * static_cast<double>(start + line.count - 1));
  }
  // With nothing to draw, x0 is still +infinity and x1 -infinity; both then fall back to the start
  // index.
  if (!(x0 <= x1)) x0 = x1 = static_cast<double>(start);
  // Keeps the range from having zero width. A single value at index 4 with offset 0 and increment
  // 0.5 lies at x = 2, and the range becomes 2 to 2.5.
  if (x1 == x0) x1 = x0 + (allTimed ? lines.front().step : 1);
  spec.x0 = x0;
  spec.x1 = x1;

  std::vector<double> numbers;
  uint64_t drawn = 0;
  for (const Line& line : lines) {
    SeriesReducer reducer(PlotColumns(), x0, x1, line.count);
    ChannelReader reader(file.Handle(), line.channel.object, line.type);
    for (uint64_t done = 0; done < line.count;) {
      // Asks for a full block or what is left: 2,500,000 values are requested as 1,048,576 twice
      // and then 402,848. Progress follows what the reader returned, and a return of 0 ends the
      // loop, which would otherwise never finish.
      const uint64_t got = reader.Read(start + done, std::min(kBlockValues, line.count - done));
      if (got == 0) break;
      reader.Numbers(&numbers);
      // The block's first x is computed from its index rather than added up from block to block,
      // so rounding errors do not accumulate over a long channel.
      reducer.AddBlock(line.offset + line.step * static_cast<double>(start + done), line.step, numbers.data(),
                       numbers.size());
      done += got;
      drawn += got;
    }
    spec.series.push_back(reducer.Finish(line.label));
  }
  WriteFile(output, RenderSvg(spec));
  // Standard output carries the SVG here, and the summary would end up inside it.
  if (output == kStandardOutput) return kExitOk;
  std::printf("plot of %zu channel%s (%llu values) written to %s\n", lines.size(), lines.size() == 1 ? "" : "s",
              static_cast<unsigned long long>(drawn), output.c_str());
  return kExitOk;
}

}  // namespace

// A const at namespace scope is local to its source file by default; the extern declaration in
// commands.h makes this one visible to the rest of the tool.
const Command kPlotCommand = {"plot", "draw channels as an SVG line plot", kManual, Run};
