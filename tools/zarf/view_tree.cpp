// The view's tree of groups and channels.
#include "view_tree.h"

#include <exception>
#include <map>
#include <string>

#include "cell_value.h"
#include "read_only_file.h"
#include "view_series.h"
#include "zarf.h"

namespace {

// Builds the JSON tree of groups and channels in one pass over the file's objects. TreeAnswer
// creates a group's entry when the group or one of its channels first appears, and fills in
// properties and channels as their objects come by, so neither has to precede the other. The
// timing rules are shared with the series answers, so the axes offered here are those a series
// request accepts.
nlohmann::json PropertiesJson(const ReadOnlyFile& file, uint64_t object) {
  nlohmann::json properties = nlohmann::json::array();
  for (const Property& property : file.Properties(object)) {
    properties.push_back({{"name", property.name}, {"type", TypeName(property.type)}, {"value", CellText(property.value)}});
  }
  return properties;
}

nlohmann::json ChannelJson(const ReadOnlyFile& file, uint64_t channel, const std::string& path) {
  const uint64_t count = file.ValueCount(channel);
  std::string type = "none";
  bool numeric = false;
  // A channel without values has no type yet.
  if (count > 0) {
    try {
      const uint32_t delivered = file.DeliveredType(channel);
      type = TypeName(delivered);
      numeric = IsNumericType(delivered);
    } catch (const std::exception&) {
      type = "unreadable";
    }
  }
  const CellValue unit = file.PropertyValue(channel, "unit_string");
  const ChannelTiming timing = ReadTiming(file, channel);
  nlohmann::json axes = nlohmann::json::array();
  if (timing.Supports(XAxis::kTime)) axes.push_back("time");
  if (timing.Supports(XAxis::kSeconds)) axes.push_back("seconds");
  axes.push_back("index");
  return {{"path", path},
          {"name", ChannelOf(path)},
          {"type", type},
          {"count", count},
          {"unit", unit.kind == CellValue::Kind::kString ? unit.text : ""},
          {"numeric", numeric},
          {"axes", axes},
          {"properties", PropertiesJson(file, channel)}};
}

}  // namespace

nlohmann::json TreeAnswer(const ReadOnlyFile& file) {
  nlohmann::json groups = nlohmann::json::array();
  // Holds positions, not pointers, because appending to the array may move its elements. For the
  // same reason, use the reference from groupFor before the next call.
  std::map<std::string, size_t> groupAt;
  nlohmann::json root = nlohmann::json::array();
  const auto groupFor = [&](const std::string& path) -> nlohmann::json& {
    const auto found = groupAt.find(path);
    if (found != groupAt.end()) return groups[found->second];
    groupAt[path] = groups.size();
    groups.push_back({{"path", path},
                      {"name", GroupOf(path)},
                      {"properties", nlohmann::json::array()},
                      {"channels", nlohmann::json::array()}});
    return groups.back();
  };
  for (uint64_t object : file.Objects()) {
    const std::string path = file.ObjectPath(object);
    switch (file.Level(object)) {
      case ZRF_OBJ_LEVEL_FILE: root = PropertiesJson(file, object); break;
      case ZRF_OBJ_LEVEL_GROUP: groupFor(path)["properties"] = PropertiesJson(file, object); break;
      case ZRF_OBJ_LEVEL_CHANNEL:
        // The channel's group path is rebuilt from its name so that it matches the key under which
        // the group object itself is entered.
        groupFor(MakeObjectPath(GroupOf(path)))["channels"].push_back(ChannelJson(file, object, path));
        break;
      default: break;
    }
  }
  return {{"properties", root}, {"groups", groups}};
}
