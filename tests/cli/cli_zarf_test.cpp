// The zarf tool, run as a user would run it, on files written through the
// library: what info, dump, plot and check print, the exit statuses and
// error messages, and the maintenance commands keeping values intact.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "cli/cli_zarf_fixture.h"
#include "zarf.h"

namespace {

// Runs info on the same content in both format versions and both byte orders, so that the listing
// may differ in just the version, byte order and segment lines.
TEST_F(ZarfTool, InfoShowsTheFormatAndTheTree) {
  struct Case {
    uint32_t version;
    uint32_t flags;
    const char* byteOrder;
  };
  for (const Case& c : {Case{4712, 0, "little-endian"}, Case{4713, 0, "little-endian"},
                        Case{4713, ZRF_OPEN_FLAG_BIG_ENDIAN, "big-endian"}}) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.byteOrder);
    const ToolRun run = Run({"info", SmallFile(c.version, c.flags)});
    ASSERT_EQ(0, run.status) << run.err;
    // Columns are aligned with runs of blanks; compare with single blanks.
    std::string text;
    // A blank is dropped when the last kept character is a blank too. An indent therefore shrinks
    // to one blank but doesn't vanish, which is why the expected lines for nested entries start
    // with a newline and one blank.
    for (char ch : run.out) {
      if (ch != ' ' || text.empty() || text.back() != ' ') text += ch;
    }
    // The entries are wrapped in std::string so that the braced list has one element type. For
    // version 4713 the segment count is left open and just the words after it are compared.
    for (const std::string& line :
         {"version " + std::to_string(c.version) + "\n", "byte order " + std::string(c.byteOrder) + "\n",
          // Version 4712 starts a segment with every flush.
          std::string(c.version == 4712 ? "segments 2, " : ", ") + "the last one complete\n",
          std::string("index consistent with the data file\n"),
          std::string("\n/'g' (group)\n rate int32 100\n"), std::string("\n /'g'/'a' float64, 4 values\n"),
          std::string(" unit_string string \"V\"\n"), std::string("\n /'g'/'s' string, 2 values\n"),
          std::string(" title string \"small \\\"test\\\" file\"\n")}) {
      EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << run.out;
    }
  }
}

TEST_F(ZarfTool, InfoJsonIsOneDocumentWithFixedKeys) {
  // Keys() is compared with a whole vector, so a missing, added or reordered key fails. A change
  // to the document's layout has to be made here as well.
  const Json info = InfoJson(SmallFile());
  EXPECT_EQ((std::vector<std::string>{"file", "version", "byte_order", "size", "index_size", "segments",
                                      "last_segment_complete", "index_consistent", "defragment_recommended",
                                      "skipped_sub_objects", "properties", "groups"}),
            info.Keys());
  EXPECT_EQ(4713, info["version"].number);
  EXPECT_EQ("little-endian", info["byte_order"].text);
  // A lower bound is enough here, as the number of segments depends on the format version;
  // SmallFile flushes twice.
  EXPECT_GE(info["segments"].number, 1);
  EXPECT_TRUE(info["index_consistent"].flag);
  EXPECT_EQ(static_cast<double>(OsSize(PathOf("small.zarf"))), info["size"].number);

  // Checked with ASSERT because the lines below index into the list.
  ASSERT_EQ(1u, info["groups"].items.size());
  const Json& group = info["groups"][0];
  EXPECT_EQ("/'g'", group["path"].text);
  EXPECT_EQ("rate", group["properties"][0]["name"].text);
  EXPECT_EQ("int32", group["properties"][0]["type"].text);
  EXPECT_EQ(100, group["properties"][0]["value"].number);
  ASSERT_EQ(2u, group["channels"].items.size());
  const Json& a = group["channels"][0];
  EXPECT_EQ((std::vector<std::string>{"name", "path", "data_type", "values", "scaled_type", "scaling_error",
                                      "properties"}),
            a.Keys());
  EXPECT_EQ("a", a["name"].text);
  EXPECT_EQ("float64", a["data_type"].text);
  EXPECT_EQ(4, a["values"].number);
  // The key is present for an unscaled channel too, with null as its value.
  EXPECT_EQ(Json::Kind::kNull, a["scaled_type"].kind);
  EXPECT_EQ("string", group["channels"][1]["data_type"].text);
  // The title is looked up by name, since the file object can list other properties beside it. The
  // flag stays false both when title is absent and when its quotes come back changed.
  bool titled = false;
  for (const Json& property : info["properties"].items) {
    if (property["name"].text == "title") titled = property["value"].text == "small \"test\" file";
  }
  EXPECT_TRUE(titled);
}

TEST_F(ZarfTool, DumpQuotesStringsAndWritesIsoTimestamps) {
  const std::string path = PathOf("dump.zarf");
  // One string each for the characters that need care in CSV: the separator, the quote, the line
  // break, and no characters at all.
  const std::vector<std::string> strings = {"plain", "with, comma", "say \"hi\"", "two\nlines", ""};
  {
    Writer w(path);
    w.Values("/'g'/'num'", ZRF_TYPE_F64, std::vector<double>{0.1, -2.5, 1e300, 3});
    w.Strings("/'g'/'text'", strings);
    // Each timestamp is a fraction in units of 2^-64 second followed by whole seconds since 1970.
    // A fraction of 2^63 is half a second, so the second entry reads 22:13:20.500, and -1 second
    // falls on the last second of 1969.
    w.Values("/'g'/'when'", ZRF_TYPE_TIMESTAMP,
             std::vector<zrfTimestamp>{{0, 0}, {uint64_t{1} << 63, 1700000000}, {0, -1},
                                       {UINT64_C(0x1F9ADD3739635F00), 951782400}});
    w.Values("/'g'/'small'", ZRF_TYPE_I16, std::vector<int16_t>{-32768, 7});
    w.Flush();
  }
  const auto rows = DumpRows({"dump", path});
  // The longest channel sets the length: five strings and the header give six rows.
  ASSERT_EQ(6u, rows.size());
  EXPECT_EQ((std::vector<std::string>{"index", "/'g'/'num'", "/'g'/'text'", "/'g'/'when'", "/'g'/'small'"}), rows[0]);
  // Channels that have run out give empty cells, as the int16 channel does from row 2 on.
  // Fractions of a second take three digits where those suffice and nine in the last timestamp.
  const std::vector<std::vector<std::string>> expected = {
      {"0", "0.1", "plain", "1970-01-01T00:00:00.000Z", "-32768"},
      {"1", "-2.5", "with, comma", "2023-11-14T22:13:20.500Z", "7"},
      {"2", "1e+300", "say \"hi\"", "1969-12-31T23:59:59.000Z", ""},
      {"3", "3", "two\nlines", "2000-02-29T00:00:00.123456789Z", ""},
      {"4", "", "", "", ""}};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], rows[i + 1]) << "row " << i;

  // Strings are always quoted, so an empty string differs from a missing cell.
  const ToolRun run = Run({"dump", path, "g/text", "g/small"});
  // The raw text is searched because ParseCsv would hide the difference between a quoted empty
  // cell and a missing one. The comma at the end of the line is the cell of g/small, which has no
  // value at row 2.
  EXPECT_NE(std::string::npos, run.out.find("2,\"say \"\"hi\"\"\",\n")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("4,\"\",\n")) << run.out;

  // TSV output does not quote: the line break inside the string is written as a backslash and an
  // n, so that a record stays on one line. The index column still says 3, the position in the
  // channel.
  const ToolRun tsv = Run({"dump", path, "g/text", "--format", "tsv", "--start", "3", "--count", "1"});
  EXPECT_EQ("index\t/'g'/'text'\n3\ttwo\\nlines\n", tsv.out);
}

TEST_F(ZarfTool, DumpSelectsRowsAndReadsScaledOrStoredValues) {
  const std::string path = PathOf("scaled.zarf");
  std::vector<int16_t> counts;
  // Runs from -20 to 127, so negative values pass through the scaling too.
  for (int16_t k = 0; k < 50; ++k) counts.push_back(static_cast<int16_t>(k * 3 - 20));
  {
    Writer w(path);
    const uint64_t channel = w.Obj("/'dev'/'counts'");
    uint64_t scale = 0;
    // The scale is attached to the channel with slope 0.5 and intercept 1.0 on the stored values,
    // the formula the row check below repeats.
    ASSERT_EQ(0, ZrfScaleCreateLinear_NT(ZRF_SCALE_INPUT_RAW, w.Handle(), channel, &scale, 0.5, 1.0));
    w.Values("/'dev'/'counts'", ZRF_TYPE_I16, counts);
    w.Flush();
  }
  const Json info = InfoJson(path);
  // Info reports both types: the stored int16 and the float64 that scaling yields.
  EXPECT_EQ("int16", info["groups"][0]["channels"][0]["data_type"].text);
  EXPECT_EQ("float64", info["groups"][0]["channels"][0]["scaled_type"].text);

  struct Case {
    std::vector<std::string> options;
    // The channel index expected in the first data row, and the number of data rows.
    size_t first, rows;
    bool raw;
  };
  // A start without a count runs to the end, so 45 leaves rows 45 to 49. A start at 50, just past
  // the last value, is no error and prints the header alone.
  for (const Case& c : {Case{{}, 0, 50, false}, Case{{"--raw"}, 0, 50, true},
                        Case{{"--start", "45"}, 45, 5, false}, Case{{"--start", "10", "--count", "3", "--raw"}, 10, 3, true},
                        Case{{"--start", "50"}, 50, 0, false}}) {
    std::vector<std::string> args = {"dump", path, "dev/counts"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const auto rows = DumpRows(args);
    ASSERT_EQ(c.rows + 1, rows.size());
    for (size_t r = 0; r < c.rows; ++r) {
      const int16_t stored = counts[c.first + r];
      // The index counts from the start of the channel, not from the start of the selection.
      EXPECT_EQ(std::to_string(c.first + r), rows[r + 1][0]);
      // For row 45 the stored value is 45 * 3 - 20 = 115 and the scaled one 58.5. Halves are exact
      // in a double, so the comparison needs no tolerance.
      EXPECT_EQ(c.raw ? static_cast<double>(stored) : 0.5 * stored + 1.0, std::stod(rows[r + 1][1]));
    }
  }
}

TEST_F(ZarfTool, FailuresNameTheProblemAndTheCode) {
  const std::string file = SmallFile();
  WriteFile(PathOf("notes.txt"), "these are notes, not measurements\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 1 stands for a file, object or channel the tool cannot work with, status 2 for a
  // command line it cannot accept. Messages show the full quoted path even where the short form
  // g/nope was typed.
  const std::vector<Case> cases = {
      {{"info", PathOf("missing.zarf")}, 1, "missing.zarf: file not found (code 7)"},
      {{"dump", PathOf("notes.txt")}, 1, "notes.txt: not a ZARF file (code -2503)"},
      {{"dump", file, "g/nope"}, 1, "no channel /'g'/'nope' in " + file + ": no such object (code -2532)"},
      {{"dump", file, "/'g'/'a'b'"}, 1, "invalid object or object path (code -2507)"},
      {{"plot", file, "/'g'", "-o", PathOf("x.svg")}, 1, "not a channel path: /'g'"},
      {{"plot", file, "g/s", "-o", PathOf("x.svg")}, 1, "cannot plot /'g'/'s': its values are of type string"},
      {{"dump", file, "--count", "many"}, 2, "--count needs a whole number"},
      {{"plot", file, "g/a"}, 2, "needs -o OUT.svg"},
      {{"info", file, "--bogus"}, 2, "unknown option --bogus"},
      {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ToolRun run = Run(c.args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    // Exactly one line on stderr: a usage error must not print the help text along with the
    // message.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
  }
}

// The words come from the library's table of codes, also for codes that
// only turn up in a listing.
TEST_F(ZarfTool, InfoNamesWhyScalingCannotBeUsed) {
  const std::string path = PathOf("scaled.zarf");
  {
    Writer w(path);
    uint64_t scale = 0;
    w.Values("/'g'/'self'", ZRF_TYPE_I16, std::vector<int16_t>{1, 2});
    // The input is 0 in place of ZRF_SCALE_INPUT_RAW, so the channel's first scale names itself as
    // its source and never reaches the stored values.
    EXPECT_EQ(0, ZrfScaleCreateLinear_NT(0, w.Handle(), w.Obj("/'g'/'self'"), &scale, 2, 0));
    w.Values("/'g'/'odd'", ZRF_TYPE_I16, std::vector<int16_t>{1, 2});
    EXPECT_EQ(0, ZrfScaleCreateLinear_NT(ZRF_SCALE_INPUT_RAW, w.Handle(), w.Obj("/'g'/'odd'"), &scale, 2, 0));
    // Has to follow the creation of the scale: it overwrites the type of an otherwise valid scale
    // with a word the library does not know.
    w.Text("/'g'/'odd'", "KX_Scale[0]_Scale_Type", "Cubic");
    w.Flush();
  }
  const ToolRun run = Run({"info", path});
  // Unusable scaling is part of the listing and does not make info fail.
  ASSERT_EQ(0, run.status) << run.err;
  // One code for each channel above: self gives the first, odd the second.
  for (const int32_t code : {ZRF_ERR_NOT_CONVERTIBLE, ZRF_ERR_UNKNOWN_SCALE}) {
    const std::string words =
        std::string("scaling information unusable: ") + ZrfErrorText(code) + " (code " + std::to_string(code) + ")";
    EXPECT_NE(std::string::npos, run.out.find(words)) << words << "\n" << run.out;
  }
}

TEST_F(ZarfTool, DemoRecordsWhatInfoReports) {
  const std::string path = PathOf("demo.zarf");
  const ToolRun demo = Run({"demo", path, "--seconds", "2", "--rate", "250"});
  ASSERT_EQ(0, demo.status) << demo.err;
  // 2 seconds at 250 values a second make 500. The two blanks belong to the demo's own output,
  // which is not squeezed here.
  EXPECT_NE(std::string::npos, demo.out.find("/'daq1'/'sine_5Hz'  float64, 500 values")) << demo.out;

  const Json info = InfoJson(path);
  EXPECT_TRUE(info["last_segment_complete"].flag);
  ASSERT_EQ(2u, info["groups"].items.size());
  const Json& daq1 = info["groups"][0];
  const Json& daq2 = info["groups"][1];
  EXPECT_EQ("daq1", daq1["name"].text);
  ASSERT_EQ(4u, daq1["channels"].items.size());
  for (const Json& channel : daq1["channels"].items) {
    EXPECT_EQ(500, channel["values"].number) << channel["name"].text;
    EXPECT_EQ("float64", channel["data_type"].text);
  }
  ASSERT_EQ(3u, daq2["channels"].items.size());
  const Json& thermocouple = daq2["channels"][0];
  EXPECT_EQ("thermocouple", thermocouple["name"].text);
  EXPECT_EQ("int16", thermocouple["data_type"].text);
  EXPECT_EQ("float64", thermocouple["scaled_type"].text);
  EXPECT_EQ("string", daq2["channels"][1]["data_type"].text);
  EXPECT_EQ("timestamp", daq2["channels"][2]["data_type"].text);
  // The events channel and the timestamps after it belong together pairwise, so their counts must
  // agree.
  EXPECT_EQ(daq2["channels"][1]["values"].number, daq2["channels"][2]["values"].number);

  // The sine is written as sin(2 pi 5 t) and read back exactly.
  const auto rows = DumpRows({"dump", path, "daq1/sine_5Hz", "daq2/thermocouple", "daq2/events"});
  // 500 values and the header. No channel asked for may be longer, or the extra rows would show up
  // here.
  ASSERT_EQ(501u, rows.size());
  for (size_t k = 0; k < 500; ++k) {
    // Compared without tolerance, so the expression has to keep this order of operations:
    // regrouping the factors could change the last bit. It also needs dump to print enough digits
    // to restore the same double.
    EXPECT_EQ(std::sin(2 * 3.14159265358979323846 * 5 * (static_cast<double>(k) / 250)), std::stod(rows[k + 1][1]));
    // std::stod throws on an empty cell, so this also proves that the thermocouple has a value in
    // all 500 rows.
    const double celsius = std::stod(rows[k + 1][2]);
    EXPECT_TRUE(celsius > 22 && celsius < 28) << celsius;
  }
  EXPECT_EQ("acquisition started", rows[1][3]);
}

TEST_F(ZarfTool, PlotWritesOneSeriesPathPerChannel) {
  const std::string path = PathOf("plot.zarf");
  {
    Writer w(path);
    // Very different lengths, so that a plot has to cope with both many points and few.
    std::vector<double> longer(5000), shorter(40);
    for (size_t k = 0; k < longer.size(); ++k) longer[k] = std::sin(static_cast<double>(k) / 100);
    for (size_t k = 0; k < shorter.size(); ++k) shorter[k] = static_cast<double>(k) / 40;
    // The ampersand in the name must be escaped for the SVG to stay well-formed XML.
    w.Values("/'g'/'long & wavy'", ZRF_TYPE_F64, longer);
    w.Text("/'g'/'long & wavy'", "unit_string", "V");
    w.Values("/'g'/'short'", ZRF_TYPE_F64, shorter);
    w.Values("/'h'/'short'", ZRF_TYPE_I32, std::vector<int32_t>{3, 1, 2});
    // Gives this channel alone a time axis; the two in group g have none.
    w.Prop("/'h'/'short'", "wf_increment", ZRF_TYPE_F64, 0.5);
    w.Flush();
  }
  struct Case {
    std::vector<std::string> channels;
    std::string xLabel;
    std::vector<std::string> legend;
    size_t panels;  // one per unit
  };
  // Three channels with one unit between them make two panels: one for V and one for the channels
  // without a unit. The x axis falls back to the sample index because not all channels have an
  // increment. The name short occurs twice in the first case and gets its group in front, while
  // alone it stands as it is.
  for (const Case& c : {Case{{"g/long & wavy", "g/short", "h/short"}, "Sample index", {"long & wavy (V)", "g/short", "h/short"}, 2},
                        Case{{"h/short"}, "Time (s)", {"short"}, 1}}) {
    SCOPED_TRACE(::testing::PrintToString(c.channels));
    std::vector<std::string> args = {"plot", path};
    args.insert(args.end(), c.channels.begin(), c.channels.end());
    args.insert(args.end(), {"-o", PathOf("out.svg")});
    const ToolRun run = Run(args);
    ASSERT_EQ(0, run.status) << run.err;
    bool ok = false;
    const std::vector<XmlElement> elements = ParseXml(ReadFile(PathOf("out.svg")), &ok);
    ASSERT_TRUE(ok);
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ("svg", elements[0].name);
    std::vector<std::string> seriesTitles, axisLabels, legendTexts;
    bool inLegend = false;
    for (size_t i = 0; i < elements.size(); ++i) {
      const XmlElement& e = elements[i];
      // The element list is flat and has no end tags, so the most recent g decides whether a text
      // counts as part of the legend.
      if (e.name == "g") inLegend = e.attributes.count("class") != 0 && e.attributes.at("class") == "legend";
      if (e.name == "path" && e.attributes.count("class") != 0 && e.attributes.at("class") == "series") {
        EXPECT_FALSE(e.attributes.at("d").empty());
        // The title of a series is expected as the very next element after its path, and this
        // guards the access to it.
        ASSERT_LT(i + 1, elements.size());
        seriesTitles.push_back(elements[i + 1].text);
      }
      if (e.name == "text" && e.attributes.count("class") != 0 && e.attributes.at("class") == "axis-label") {
        axisLabels.push_back(e.text);
      }
      if (inLegend && e.name == "text") legendTexts.push_back(e.text);
    }
    std::vector<std::string> escaped;
    for (std::string label : c.legend) {
      const size_t amp = label.find('&');
      // ParseXml is expected to return text with its entities unresolved, so the label is escaped
      // before comparing: long &amp; wavy (V). Replacing the first ampersand suffices, as no label
      // has two.
      if (amp != std::string::npos) label.replace(amp, 1, "&amp;");
      escaped.push_back(label);
    }
    EXPECT_EQ(escaped, seriesTitles);
    EXPECT_EQ(escaped, legendTexts);
    // One x axis label comes first, then one y label for each panel, so two panels give three
    // labels.
    ASSERT_EQ(1 + c.panels, axisLabels.size());
    EXPECT_EQ(c.xLabel, axisLabels[0]);
  }
}

TEST_F(ZarfTool, CheckTellsSoundFilesFromDamagedOnes) {
  const std::string sound = PathOf("sound.zarf");
  {
    Writer w(sound);
    // 1000 doubles take 8000 bytes, so the 100 bytes cut off further down fall inside the raw
    // data.
    w.Values("/'g'/'a'", ZRF_TYPE_F64, std::vector<double>(1000, 1.0));
    w.Flush();
  }
  // An index file left from an earlier state of its data file.
  const std::string stale = PathOf("stale.zarf");
  {
    Writer w(stale);
    w.Values("/'g'/'a'", ZRF_TYPE_F64, std::vector<double>(10, 1.0));
    w.Flush();
  }
  // Saved while it matches a data file of 10 values, and put back once the file holds 20.
  const std::string oldIndex = ReadFile(stale + "_index");
  {
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
    // Opened through the library directly, since Writer always creates the file anew.
    ASSERT_EQ(0, ZrfFileOpenExU_NT(stale.c_str(), ZRF_OPEN_MODE_OPEN, 0, ZRF_FORMAT_VERSION_4713, &file));
    ASSERT_EQ(0, ZrfObjCreateOrGetU_NT("/'g'/'a'", file, &channel));
    const std::vector<double> more(10, 2.0);
    ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, more.size(), more.data(), file, channel));
    ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
    ASSERT_EQ(0, ZrfFileClose_NT(file));
  }
  // Must come after the close, when the library is done with its own index file.
  WriteFile(stale + "_index", oldIndex);
  // A data file cut short in its raw data, without index file.
  const std::string cut = PathOf("cut.zarf");
  WriteFile(cut, ReadFile(sound).substr(0, static_cast<size_t>(OsSize(sound) - 100)));
  WriteFile(PathOf("notes.txt"), "these are notes, not measurements\n");

  struct Case {
    std::string path;
    int status;
    std::string words;
  };
  // Check exits with 0 for a sound file, 1 for a damaged one and 2 for one it cannot read. The
  // verdict is searched in stdout in all four cases, also for the unreadable file.
  for (const Case& c : {Case{sound, 0, ": sound (version 4713, 1 segment, 1 channel)"},
                        Case{stale, 1, "the index file is out of step with the data file"},
                        Case{cut, 1, "the last segment is incomplete"},
                        Case{PathOf("notes.txt"), 2, "cannot be read"}}) {
    SCOPED_TRACE(c.path);
    const ToolRun run = Run({"check", c.path});
    EXPECT_EQ(c.status, run.status) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.out.find(c.words)) << run.out;
  }
  EXPECT_EQ(oldIndex, ReadFile(stale + "_index")) << "check changed the index file";
}

// The test process is the writer; the tool runs in a process of its own.
TEST_F(ZarfTool, MaintenanceRefusesAFileAnotherProcessIsWriting) {
  const std::string path = PathOf("live.zarf");
  // Stays open through the whole loop of commands, which is what makes the file busy.
  Writer w(path, ZRF_FORMAT_VERSION_4712);
  for (int flush = 0; flush < 3; ++flush) {
    w.Values("/'g'/'a'", ZRF_TYPE_I32, std::vector<int32_t>{flush});
    EXPECT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, w.Handle()));
  }
  // The bytes after three flushes, against which each refused command is held.
  const std::string before = ReadFile(path);
  const std::vector<std::vector<std::string>> commands = {
      {"defrag", path},
      {"convert", path, "--to", "4713"},
      {"delete", path, "--group", "g", "--channel", "a", "--first", "1"},
  };
  for (const auto& command : commands) {
    const ToolRun run = Run(command);
    // Comes before the checks, because a command that is not implemented fails with another
    // message. GTEST_SKIP leaves the test at once.
    if (NotBuiltYet(run)) GTEST_SKIP() << run.err;
    EXPECT_NE(0, run.status) << command[0];
    EXPECT_NE(std::string::npos, run.err.find("in use")) << command[0] << ": " << run.err;
    EXPECT_EQ(before, ReadFile(path)) << command[0];
  }
  // The writer goes on and loses nothing.
  w.Values("/'g'/'a'", ZRF_TYPE_I32, std::vector<int32_t>{3});
  w.Flush();
  // Closed by hand, as the writer is still in scope when dump runs.
  w.Close();
  // The values 0 to 3 and the header.
  EXPECT_EQ(5u, DumpRows({"dump", path}).size());
}

TEST_F(ZarfTool, MaintenanceCommandsKeepTheValues) {
  const std::string path = PathOf("frag.zarf");
  {
    Writer w(path, ZRF_FORMAT_VERSION_4712);
    w.Obj("/'g'");
    // Each pass adds two values to a and one to b, so a holds 0 to 59, b holds 30 values, and the
    // 30 flushes make 30 segments in version 4712.
    for (int flush = 0; flush < 30; ++flush) {
      w.Values("/'g'/'a'", ZRF_TYPE_I32, std::vector<int32_t>{flush * 2, flush * 2 + 1});
      w.Values("/'g'/'b'", ZRF_TYPE_F64, std::vector<double>{flush * 0.5});
      w.Flush();
    }
  }
  // Taken before the first command, since all of them rewrite this same file.
  const auto before = DumpRows({"dump", path});
  ASSERT_EQ(61u, before.size());

  const ToolRun defrag = Run({"defrag", path});
  if (NotBuiltYet(defrag)) GTEST_SKIP() << defrag.err;
  ASSERT_EQ(0, defrag.status) << defrag.err;
  EXPECT_NE(std::string::npos, defrag.out.find("defragmented " + path + ": 30 segments")) << defrag.out;
  EXPECT_EQ(before, DumpRows({"dump", path}));
  EXPECT_EQ(1, InfoJson(path)["segments"].number);

  const ToolRun convert = Run({"convert", path, "--to", "4713"});
  ASSERT_EQ(0, convert.status) << convert.err;
  EXPECT_EQ(4713, InfoJson(path)["version"].number);
  EXPECT_EQ(before, DumpRows({"dump", path}));
  // Converting to the version the file already has succeeds as a no-op and says so.
  EXPECT_NE(std::string::npos, Run({"convert", path, "--to", "4713"}).out.find("nothing to do"));

  const ToolRun cut = Run({"delete", path, "--group", "g", "--channel", "a", "--first", "10"});
  ASSERT_EQ(0, cut.status) << cut.err;
  const auto after = DumpRows({"dump", path, "g/a"});
  ASSERT_EQ(51u, after.size());
  // Deleting the first 10 values moves the rest up: row 1 now holds the value 10, formerly in row
  // 11. The index column is left out, as it starts from 0 again.
  for (size_t r = 1; r < after.size(); ++r) EXPECT_EQ(before[r + 10][1], after[r][1]) << r;
  // The other channel of the group keeps its 30 values.
  EXPECT_EQ(31u, DumpRows({"dump", path, "g/b"}).size());
}

TEST_F(ZarfTool, EveryCommandHasAManualPage) {
  // A list kept by hand: a new command is covered once its name is added here.
  for (const char* command : {"info", "dump", "plot", "check", "defrag", "convert", "delete", "demo", "ls", "diff", "copy"}) {
    SCOPED_TRACE(command);
    const ToolRun run = Run({command, "--help"});
    EXPECT_EQ(0, run.status);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES"}) {
      EXPECT_NE(std::string::npos, run.out.find(section)) << section;
    }
    // The blank after the name makes sure that the whole command name is matched, not the start of
    // a longer word.
    EXPECT_NE(std::string::npos, run.out.find(std::string("zarf ") + command + " ")) << run.out;
  }
  const ToolRun overview = Run({"--help"});
  EXPECT_EQ(0, overview.status);
  // The blanks are part of the check: names are indented by four and padded to a column ten wide.
  EXPECT_NE(std::string::npos, overview.out.find("    defrag    ")) << overview.out;
  EXPECT_NE(std::string::npos, overview.out.find("    copy      ")) << overview.out;
  const ToolRun version = Run({"--version"});
  EXPECT_EQ(0, version.status);
  // A position of 0 means that the output starts with the word.
  EXPECT_EQ(0u, version.out.find("zarf ")) << version.out;
}

}  // namespace
