// zarf diff: the differences between two files' objects, properties and values.
#include <algorithm>
#include <cstdio>
#include <map>

#include "channel_reader.h"
#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "file_info.h"
#include "read_only_file.h"
#include "zarf.h"

namespace {

// Compares two files by pairing their objects by path, then properties by name and channel values
// by index, and turns the outcome into an exit status. Run opens both files and hands them to
// CompareFiles, which passes pairs of the same kind to CompareProperties and channels also to
// CompareValues. They report through one shared Differences object, which prints each line as it
// comes and counts it; Run reads that count at the end, and zero means the same. Properties and
// values are compared by their printed text, so PropertyText and CellText decide what counts as
// equal.
const char kManual[] =
    "NAME\n"
    "    zarf diff - show how two ZARF files differ\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf diff A B [--quiet] [--max-values N]\n"
    "\n"
    "DESCRIPTION\n"
    "    Compares the objects of A and B by their object paths: objects only\n"
    "    one file holds, properties only one object has or whose types or\n"
    "    values differ, and for channels the number of values, the data type\n"
    "    and the values themselves (scaled values for channels with scaling\n"
    "    information; numbers compare exactly, NaN equals NaN). Prints one line\n"
    "    per difference, objects in A's order and then those only B holds:\n"
    "\n"
    "        only in A: /'daq1'/'noise'\n"
    "        /'daq1'/'sine_5Hz': property unit_string: \"V\" vs \"mV\"\n"
    "        /'daq1'/'sine_5Hz': 500 values vs 400 values\n"
    "        /'daq1'/'sine_5Hz': value 17: 0.5 vs 0.25\n"
    "        /'daq1'/'sine_5Hz': 3 of 400 values differ\n"
    "\n"
    "    The order of objects and properties in the files, their format\n"
    "    versions, byte orders and segments are not compared, nor the file\n"
    "    object's \"name\" property, which the library sets to the file's name.\n"
    "    Nothing is written beside A or B.\n"
    "\n"
    "OPTIONS\n"
    "    --quiet, -q       print nothing; only the exit status tells\n"
    "    --max-values N    differing values shown per channel (default 10)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when the files hold the same; 1 when they differ; 2 when a file\n"
    "    cannot be read or for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf diff run.zarf copy.zarf && echo same\n"
    "    zarf diff before.zarf after.zarf --max-values 3\n";

// As for diff(1): 1 means "different", so trouble is 2.
constexpr int kDiffDifferent = 1;
constexpr int kDiffTrouble = 2;

// Values read per channel and step, so that the memory needed does not grow with the length of the
// channels.
constexpr uint64_t kBlockValues = 65536;
constexpr uint64_t kDefaultShownValues = 10;

// Collects the lines of the differences.
class Differences {
 public:
  Differences(bool quiet, uint64_t shownValues) : quiet_(quiet), shownValues_(shownValues) {}

  void Add(const std::string& line) {
    // Counts before looking at quiet_, because the exit status depends on the count even when
    // nothing is printed.
    ++count_;
    if (!quiet_) std::printf("%s\n", line.c_str());
  }
  // Counts reported lines, not differing values: a channel with 3 differing values adds 3 value
  // lines and a summary, so 4. Run only asks whether it is zero.
  uint64_t Count() const { return count_; }
  uint64_t ShownValues() const { return shownValues_; }

 private:
  bool quiet_;
  uint64_t shownValues_;
  uint64_t count_ = 0;
};

std::string KindName(uint32_t level) {
  switch (level) {
    case ZRF_OBJ_LEVEL_FILE: return "file object";
    case ZRF_OBJ_LEVEL_GROUP: return "group";
    case ZRF_OBJ_LEVEL_CHANNEL: return "channel";
    default: return "object";
  }
}

// Puts the type in front of the value, so that two properties whose values print alike still show
// why they differ.
std::string TypedText(const Property& property) { return TypeName(property.type) + " " + PropertyText(property); }

// The name the library gives the file object of a version 4713 file: the
// file's own name, which says nothing about what it holds.
const char kFileName[] = "name";

std::vector<Property> ComparedProperties(const ReadOnlyFile& file, uint64_t object) {
  std::vector<Property> properties = file.Properties(object);
  // Only the file object loses this property; a group or channel property called "name" is
  // compared like the others.
  if (file.Level(object) == ZRF_OBJ_LEVEL_FILE) {
    properties.erase(std::remove_if(properties.begin(), properties.end(),
                                    [](const Property& property) { return property.name == kFileName; }),
                     properties.end());
  }
  return properties;
}

void CompareProperties(const ReadOnlyFile& a, const ReadOnlyFile& b, uint64_t objectA, uint64_t objectB,
                       const std::string& path, Differences* out) {
  const std::vector<Property> inA = ComparedProperties(a, objectA), inB = ComparedProperties(b, objectB);
  // Holds pointers into inB, so inB must stay alive and unchanged while the map is used.
  std::map<std::string, const Property*> byName;
  for (const Property& property : inB) byName[property.name] = &property;
  for (const Property& property : inA) {
    const auto other = byName.find(property.name);
    if (other == byName.end()) {
      out->Add(path + ": property " + property.name + " only in A");
      continue;
    }
    const Property& p = *other->second;
    // A type mismatch is reported once, with both values, and the text comparison below is
    // skipped.
    if (property.type != p.type) {
      out->Add(path + ": property " + property.name + ": " + TypedText(property) + " vs " + TypedText(p));
    } else if (PropertyText(property) != PropertyText(p)) {
      out->Add(path + ": property " + property.name + ": " + PropertyText(property) + " vs " + PropertyText(p));
    }
    // Taking out each matched name leaves just the names that A lacks. The reference p stays
    // valid, since it points into inB and not into the map.
    byName.erase(other);
  }
  // Walks the vector instead of the leftover map to report in B's order; the map would give them
  // sorted by name.
  for (const Property& property : inB) {
    if (byName.count(property.name) != 0) out->Add(path + ": property " + property.name + " only in B");
  }
}

// The values both channels hold, compared block by block.
void CompareValues(const ReadOnlyFile& a, const ReadOnlyFile& b, uint64_t channelA, uint64_t channelB,
                   const std::string& path, Differences* out) {
  // Differing lengths do not end the comparison: with 500 and 400 values the lengths are reported
  // and then values 0 to 399 are compared. When one channel is empty, only the line about the
  // lengths appears.
  const uint64_t countA = a.ValueCount(channelA), countB = b.ValueCount(channelB);
  if (countA != countB) {
    out->Add(path + ": " + std::to_string(countA) + " values vs " + std::to_string(countB) + " values");
  }
  const uint64_t common = std::min(countA, countB);
  if (common == 0) return;  // a channel without values has no type
  const uint32_t typeA = a.DeliveredType(channelA), typeB = b.DeliveredType(channelB);
  // Differing types are a difference of their own, but the values are still compared, by their
  // text. Each reader below gets its own channel's type.
  if (typeA != typeB) out->Add(path + ": data type " + TypeName(typeA) + " vs " + TypeName(typeB));
  ChannelReader readerA(a.Handle(), channelA, typeA), readerB(b.Handle(), channelB, typeB);
  uint64_t differing = 0;
  for (uint64_t first = 0; first < common; first += kBlockValues) {
    // The last block may be shorter: 150000 common values are read as 65536, 65536 and 18928.
    const uint64_t wanted = std::min(kBlockValues, common - first);
    const uint64_t got = std::min(readerA.Read(first, wanted), readerB.Read(first, wanted));
    // A short read on either side ends the whole comparison, and Run turns the exception into
    // status 2. Going on would leave values unchecked and could report the files as the same.
    if (got < wanted) throw CliError("cannot read the values of " + path);
    for (uint64_t i = 0; i < got; ++i) {
      const std::string textA = CellText(readerA.At(i)), textB = CellText(readerB.At(i));
      if (textA == textB) continue;
      // The counter goes up for each differing value, shown or not, so the summary gives the full
      // number. With a limit of 10 and 25 differing values, 10 lines are printed and the summary
      // says 25.
      if (++differing <= out->ShownValues()) {
        out->Add(path + ": value " + std::to_string(first + i) + ": " + textA + " vs " + textB);
      }
    }
  }
  // With --max-values 0 this is the only line about the values, and it keeps the count above zero
  // so that the exit status still says "different".
  if (differing > 0) {
    out->Add(path + ": " + std::to_string(differing) + " of " + std::to_string(common) + " values differ");
  }
}

// Object paths to ids, in the file's order.
std::vector<std::pair<std::string, uint64_t>> PathsOf(const ReadOnlyFile& file) {
  std::vector<std::pair<std::string, uint64_t>> paths;
  for (uint64_t object : file.Objects()) paths.emplace_back(file.ObjectPath(object), object);
  return paths;
}

void CompareFiles(const ReadOnlyFile& a, const ReadOnlyFile& b, Differences* out) {
  const auto inA = PathsOf(a), inB = PathsOf(b);
  // Serves to look up paths and to track what is still unmatched; the vectors keep the files'
  // order, which the map loses by sorting.
  std::map<std::string, uint64_t> objectsB(inB.begin(), inB.end());
  for (const auto& [path, objectA] : inA) {
    const auto other = objectsB.find(path);
    if (other == objectsB.end()) {
      out->Add("only in A: " + path);
      continue;
    }
    const uint64_t objectB = other->second;
    // The id is copied first because erasing invalidates the iterator. What stays in the map to
    // the end exists only in B.
    objectsB.erase(other);
    const uint32_t levelA = a.Level(objectA), levelB = b.Level(objectB);
    // Objects of different kinds get this one line; their properties and values are not compared.
    if (levelA != levelB) {
      out->Add(path + ": " + KindName(levelA) + " vs " + KindName(levelB));
      continue;
    }
    CompareProperties(a, b, objectA, objectB, path, out);
    // The levels are equal here, so testing A's is enough.
    if (levelA == ZRF_OBJ_LEVEL_CHANNEL) CompareValues(a, b, objectA, objectB, path, out);
  }
  for (const auto& [path, objectB] : inB) {
    if (objectsB.count(path) != 0) out->Add("only in B: " + path);
  }
}

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"quiet", 'q'}, {"max-values", 0, true}});
  // Command line errors are raised outside the try block, so they pass by the handler below and
  // reach the shared one, with its usage hint.
  if (args.Positional().size() != 2) UsageError("needs two files, A and B");
  Differences differences(args.Has("quiet"), args.Count("max-values", kDefaultShownValues));
  try {
    // Opened inside the try block, so that a file that cannot be opened gives status 2 and not 1,
    // which would mean "different".
    const ReadOnlyFile a(args.Positional()[0]);
    const ReadOnlyFile b(args.Positional()[1]);
    CompareFiles(a, b, &differences);
    // Output is buffered, so a failed write may show only here. Without this check a cut-off list
    // of differences could end with a normal status.
    if (std::fflush(stdout) != 0) throw CliError("writing the output failed");
  } catch (const std::exception& error) {
    // Reported here: the shared handler would add the usage hint to status 2.
    std::fflush(stdout);
    // Comes after the flush, so that differences already found appear before the message when both
    // streams go to the same place.
    std::fprintf(stderr, "zarf diff: %s\n", error.what());
    return kDiffTrouble;
  }
  return differences.Count() == 0 ? kExitOk : kDiffDifferent;
}

}  // namespace

const Command kDiffCommand = {"diff", "show how two files differ (objects, properties, values)", kManual, Run};
