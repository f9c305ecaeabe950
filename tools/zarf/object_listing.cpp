// The one-line-per-object listing of `zarf ls` and `zarf info --brief`.
#include <algorithm>

#include "file_info.h"

namespace {

// The cells of one line: path, kind, data type, number of values, unit.
using Row = std::vector<std::string>;

std::string UnitOf(const ChannelInfo& channel) {
  for (const Property& property : channel.properties) {
    if (property.name == "unit_string" && property.value.kind == CellValue::Kind::kString) return property.value.text;
  }
  return "";
}

// The stored type, "int16>float64" for a scaled channel.
std::string ListedType(const ChannelInfo& channel) {
  std::string type = channel.storedType != 0 ? TypeName(channel.storedType) : "-";
  if (channel.scaled) type += ">" + (channel.scalingError == 0 ? TypeName(channel.scaledType) : std::string("?"));
  return type;
}

std::vector<Row> Rows(const FileInfo& info) {
  std::vector<Row> rows;
  if (!info.selection || info.fileShown) rows.push_back({"/", "file"});
  for (const GroupInfo& group : info.groups) {
    if (group.shown) rows.push_back({group.path, "group"});
    for (const ChannelInfo& channel : group.channels) {
      rows.push_back({channel.path, "channel", ListedType(channel), std::to_string(channel.values), UnitOf(channel)});
    }
  }
  return rows;
}

}  // namespace

std::string ListingText(const FileInfo& info) {
  const std::vector<Row> rows = Rows(info);
  std::vector<size_t> widths;
  for (const Row& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  // The count is right-aligned; the other cells left-aligned.
  constexpr size_t kCountColumn = 3;
  std::string out;
  for (const Row& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string pad(widths[c] - row[c].size(), ' ');
      if (c > 0) line += "  ";
      line += c == kCountColumn ? pad + row[c] : row[c] + (c + 1 < row.size() ? pad : "");
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}
