// Gathering and showing the overview of a file.
#include "file_info.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "channel_arg.h"
#include "cli_error.h"
#include "file_bytes.h"
#include "json_writer.h"
#include "segment_survey.h"
#include "zarf.h"

namespace {

// Gives -1 when stat fails, which is the value FileInfo::indexSize uses for "no index file".
int64_t SizeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
}

// Finds a group by name or appends a placeholder for it, so that a channel has a home even if its
// group object comes later or not at all. The reference points into info.groups and goes stale
// once another group is appended, so use it at once.
GroupInfo& GroupFor(FileInfo& info, const std::string& groupName) {
  for (GroupInfo& group : info.groups) {
    if (group.name == groupName) return group;
  }
  GroupInfo group;
  group.name = groupName;
  group.path = MakeObjectPath(groupName);
  // Stays false unless GatherInfo meets the group's own object.
  group.inFile = false;
  info.groups.push_back(group);
  return info.groups.back();
}

// Aligns the columns in two passes: the first finds the longest name and type, the second pads
// each to that width plus two spaces. With names of 4 and 8 bytes, the shorter one is followed by
// 8 - 4 + 2 = 6 spaces.
void AppendProperties(std::string* out, const std::vector<Property>& properties, const std::string& indent) {
  size_t nameWidth = 0, typeWidth = 0;
  for (const Property& property : properties) {
    nameWidth = std::max(nameWidth, property.name.size());
    typeWidth = std::max(typeWidth, TypeName(property.type).size());
  }
  for (const Property& property : properties) {
    const std::string type = TypeName(property.type);
    *out += indent + property.name + std::string(nameWidth - property.name.size() + 2, ' ') + type +
            std::string(typeWidth - type.size() + 2, ' ') + PropertyText(property) + "\n";
  }
}

// Writes exactly one JSON value for each kind, because the caller has already written the key. A
// complex number becomes the array [re, im] to stay a single value.
void WriteValue(JsonWriter& json, const CellValue& value) {
  switch (value.kind) {
    case CellValue::Kind::kSigned: json.Signed(value.i); break;
    case CellValue::Kind::kUnsigned: json.Unsigned(value.u); break;
    case CellValue::Kind::kFloat:
      // The number is held in re for both precisions; a single one is narrowed back to float so
      // that it is written as a float and not as a double.
      if (value.single) {
        json.Float(static_cast<float>(value.re));
      } else {
        json.Double(value.re);
      }
      break;
    case CellValue::Kind::kBool: json.Bool(value.flag); break;
    case CellValue::Kind::kString: json.String(value.text); break;
    case CellValue::Kind::kTimestamp: json.String(TimestampText(value.time)); break;
    case CellValue::Kind::kComplex:
      json.BeginArray();
      json.Double(value.re);
      json.Double(value.im);
      json.EndArray();
      break;
    // Both kinds come out as null here; WriteProperties tells them apart by adding an error member
    // for the unreadable one.
    case CellValue::Kind::kMissing:
    case CellValue::Kind::kUnreadable: json.Null(); break;
  }
}

// The keys that open a group's and a channel's object.
void WriteNameAndPath(JsonWriter& json, const std::string& name, const std::string& path) {
  json.Key("name");
  json.String(name);
  json.Key("path");
  json.String(path);
}

// A data type's name, or null where it is not known.
void WriteTypeOrNull(JsonWriter& json, const std::string& key, bool known, uint32_t type) {
  json.Key(key);
  if (known) {
    json.String(TypeName(type));
  } else {
    json.Null();
  }
}

// A size or code, or null where there is none.
void WriteSignedOrNull(JsonWriter& json, const std::string& key, bool known, int64_t value) {
  json.Key(key);
  if (known) {
    json.Signed(value);
  } else {
    json.Null();
  }
}

std::string SummaryText(const FileInfo& info) {
  std::string out;
  out += "file          " + info.path + "\n";
  out += "version       " + std::to_string(info.version) + "\n";
  out += "byte order    " + info.byteOrder + "\n";
  out += "size          " + SizeText(info.size) + " (" + std::to_string(info.size) + " bytes)";
  // The sign is tested before the cast, since -1 turned into uint64_t would show as an enormous
  // size.
  out += info.indexSize >= 0 ? ", index file " + SizeText(static_cast<uint64_t>(info.indexSize)) + "\n"
                             : ", no index file\n";
  out += "segments      " + std::to_string(info.segments) + ", the last one " +
         (info.lastSegmentComplete ? "complete" : "incomplete") + "\n";
  out += std::string("index         ") +
         (info.indexConsistent ? "consistent with the data file" : "out of step with the data file (not used)") +
         "\n";
  out += std::string("defragment    ") + (info.defragmentRecommended ? "recommended" : "not needed") + "\n";
  if (info.skippedSubObjects) out += "skipped       objects deeper than a channel\n";
  return out;
}

// "int16, scaled to float64" or the stored type alone.
std::string ChannelTypeText(const ChannelInfo& channel) {
  std::string out = channel.storedType != 0 ? TypeName(channel.storedType) : "(no data type)";
  // The error decides which text follows: scaledType is 0 when scalingError is set, so it is named
  // only in the branch without an error.
  if (channel.scaled) {
    out += channel.scalingError == 0 ? ", scaled to " + TypeName(channel.scaledType)
                                     : ", scaling information unusable: " + CodeMessage(channel.scalingError);
  }
  return out;
}

// Writes the key together with its array, so it must be called inside an open object. No
// properties still give an empty array, and the order of the vector is kept.
void WriteProperties(JsonWriter& json, const std::vector<Property>& properties) {
  json.Key("properties");
  json.BeginArray();
  for (const Property& property : properties) {
    json.BeginObject();
    json.Key("name");
    json.String(property.name);
    json.Key("type");
    json.String(TypeName(property.type));
    json.Key("value");
    WriteValue(json, property.value);
    if (property.value.kind == CellValue::Kind::kUnreadable) {
      json.Key("error");
      json.Signed(property.value.error);
    }
    json.EndObject();
  }
  json.EndArray();
}

// The members of a channel's object, after "{".
void WriteChannelMembers(JsonWriter& json, const ChannelInfo& channel) {
  WriteNameAndPath(json, channel.name, channel.path);
  WriteTypeOrNull(json, "data_type", channel.storedType != 0, channel.storedType);
  json.Key("values");
  json.Unsigned(channel.values);
  // At most one of scaled_type and scaling_error is not null, as they test the same code for zero
  // and for non-zero. A channel without scaling has null for both, even when asking for its type
  // failed.
  WriteTypeOrNull(json, "scaled_type", channel.scaled && channel.scalingError == 0, channel.scaledType);
  WriteSignedOrNull(json, "scaling_error", channel.scaled && channel.scalingError != 0, channel.scalingError);
  WriteProperties(json, channel.properties);
}

// Leaves the object open for further members; the caller must close it with EndObject.
void BeginKind(JsonWriter& json, const char* kind) {
  json.BeginObject();
  json.Key("kind");
  json.String(kind);
}

// The named objects alone: {file, objects}.
std::string SelectionJson(const FileInfo& info) {
  JsonWriter json;
  json.BeginObject();
  json.Key("file");
  json.String(info.path);
  json.Key("objects");
  json.BeginArray();
  if (info.fileShown) {
    BeginKind(json, "file");
    json.Key("path");
    json.String("/");
    WriteProperties(json, info.properties);
    json.EndObject();
  }
  for (const GroupInfo& group : info.groups) {
    // A group that is not shown gets no entry of its own, but its kept channels still follow. The
    // list is flat: channels stand beside their group, not inside it.
    if (group.shown) {
      BeginKind(json, "group");
      WriteNameAndPath(json, group.name, group.path);
      WriteProperties(json, group.properties);
      json.EndObject();
    }
    for (const ChannelInfo& channel : group.channels) {
      BeginKind(json, "channel");
      WriteChannelMembers(json, channel);
      json.EndObject();
    }
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}

}  // namespace

// Draws on two sources in turn. The library supplies the objects, their properties and the open
// status; then SurveySegments supplies the size, segment count, byte order and the stored types
// that the library did not give. The loop must finish first, because it collects the paths whose
// types the survey has to look for.
FileInfo GatherInfo(const std::string& path) {
  const ReadOnlyFile file(path);
  FileInfo info;
  // The path reported by the opened file is used from here on, so the index lookup and the survey
  // work from the same name.
  info.path = file.Path();
  info.version = file.Version();
  info.indexConsistent = (file.OpenStatus() & ZRF_OPEN_STATUS_INDEX_IGNORED) == 0;
  info.defragmentRecommended = (file.OpenStatus() & ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED) != 0;
  info.skippedSubObjects = file.SkippedSubObjects();
  info.indexSize = SizeOf(info.path + kIndexSuffix);

  std::set<std::string> wantStoredType;
  for (uint64_t object : file.Objects()) {
    // Placed in the tree by its path, whatever level its writer stored.
    const std::string objectPath = file.ObjectPath(object);
    if (objectPath == "/") {
      info.properties = file.Properties(object);
    } else if (ChannelOf(objectPath).empty()) {
      // The group may already exist as a placeholder made by an earlier channel. Filling it in
      // place keeps the channels it has collected.
      GroupInfo& group = GroupFor(info, GroupOf(objectPath));
      group.inFile = true;
      group.properties = file.Properties(object);
    } else {
      ChannelInfo channel;
      channel.path = objectPath;
      channel.name = ChannelOf(objectPath);
      channel.values = file.ValueCount(object);
      channel.properties = file.Properties(object);
      channel.scaled = file.HasScalingInfo(object);
      uint32_t type = 0;
      // The code is kept for channels without scaling too. There it only sends the path to the
      // survey, since the output looks at scalingError when scaled is set.
      channel.scalingError = ZrfObjRawGetType_NT(&type, file.Handle(), object);
      if (channel.scaled) {
        channel.scaledType = channel.scalingError == 0 ? type : 0;
      } else if (channel.scalingError == 0) {
        // Without scaling, the reported type is the stored type. In the other cases storedType
        // stays 0 until the survey fills it in.
        channel.storedType = type;
      }
      // The library reports a scaled channel's scaled type; its stored
      // type is in the metadata.
      if (channel.scaled || channel.scalingError != 0) wantStoredType.insert(objectPath);
      GroupFor(info, GroupOf(objectPath)).channels.push_back(channel);
    }
  }

  // One survey serves all the collected paths, so the segments need not be gone through again for
  // each channel.
  const SegmentSurvey survey = SurveySegments(info.path, wantStoredType);
  info.size = survey.fileSize;
  info.segments = survey.segments;
  info.byteOrder = survey.ByteOrder();
  info.lastSegmentComplete = survey.lastSegmentComplete;
  for (GroupInfo& group : info.groups) {
    for (ChannelInfo& channel : group.channels) {
      const auto stored = survey.storedTypes.find(channel.path);
      // A channel the survey does not list keeps what it had, which for a wanted one is 0 and is
      // shown as having no data type.
      if (stored != survey.storedTypes.end()) channel.storedType = stored->second;
    }
  }
  return info;
}

// Copies the whole info, then rebuilds the groups from what was asked for. Asking for
// /'daq'/'volts' alone keeps group daq with shown false and that one channel; asking for /'daq'
// keeps the group with all its channels. Walking the file's groups rather than the request gives
// the file's order, and a path named twice appears once.
FileInfo SelectObjects(const FileInfo& info, const std::vector<std::string>& objectPaths) {
  const std::set<std::string> wanted(objectPaths.begin(), objectPaths.end());
  std::set<std::string> found;
  FileInfo out = info;
  out.selection = true;
  out.fileShown = wanted.count("/") != 0;
  if (out.fileShown) found.insert("/");
  out.groups.clear();
  for (const GroupInfo& group : info.groups) {
    GroupInfo kept = group;
    kept.shown = wanted.count(group.path) != 0;
    if (kept.shown) found.insert(group.path);
    kept.channels.clear();
    for (const ChannelInfo& channel : group.channels) {
      // A shown group keeps each of its channels. They are also marked as found, so naming a group
      // and one of its channels together is no error.
      if (!kept.shown && wanted.count(channel.path) == 0) continue;
      kept.channels.push_back(channel);
      found.insert(channel.path);
    }
    // A group neither asked for nor holding a kept channel is dropped.
    if (kept.shown || !kept.channels.empty()) out.groups.push_back(kept);
  }
  // Goes through the request in the order given, so the error names the first path that matched
  // nothing.
  for (const std::string& path : objectPaths) {
    if (found.count(path) == 0) {
      throw CliError("no object " + path + " in " + info.path + ": " + CodeMessage(ZRF_ERR_OBJECT_NOT_FOUND));
    }
  }
  return out;
}

// The list must hold at least the file name, or at(0) throws. With the file alone, selection stays
// false and the summary is shown.
FileInfo GatherNamedObjects(const std::vector<std::string>& fileAndObjects) {
  FileInfo info = GatherInfo(fileAndObjects.at(0));
  if (fileAndObjects.size() == 1) return info;
  std::vector<std::string> paths;
  for (size_t i = 1; i < fileAndObjects.size(); ++i) paths.push_back(ObjectPathOf(fileAndObjects[i]));
  return SelectObjects(info, paths);
}

std::string PropertyText(const Property& property) {
  // Must come before the other kinds: an unreadable value has an error code to show instead of a
  // value.
  if (property.value.kind == CellValue::Kind::kUnreadable) return "<unreadable: " + CodeMessage(property.value.error) + ">";
  // Quoting escapes line breaks, so a string stays on its one line of the table.
  if (property.value.kind == CellValue::Kind::kString) return JsonQuote(property.value.text);
  return CellText(property.value);
}

std::string InfoText(const FileInfo& info) {
  std::string out;
  if (!info.selection) out += SummaryText(info);
  if (info.fileShown) {
    out += "\n/  (file)\n";
    AppendProperties(&out, info.properties, "    ");
  }
  for (const GroupInfo& group : info.groups) {
    if (group.shown) {
      out += "\n" + group.path + "  (group" + (group.inFile ? "" : ", not stored itself") + ")\n";
      AppendProperties(&out, group.properties, "    ");
    } else {
      // Channels of a group that is not shown get a blank line in place of the heading, which
      // parts them from the object above.
      out += "\n";
    }
    for (const ChannelInfo& channel : group.channels) {
      out += "  " + channel.path + "  " + ChannelTypeText(channel);
      out += ", " + std::to_string(channel.values) + (channel.values == 1 ? " value\n" : " values\n");
      AppendProperties(&out, channel.properties, "      ");
    }
  }
  // A selection starts with its first object, not with a blank line.
  if (info.selection && !out.empty() && out[0] == '\n') out.erase(0, 1);
  return out;
}

// Ignores the shown flags after the first line, because only SelectObjects clears them and it also
// sets selection. Unlike InfoText, it does not write inFile, so a group that only its channels
// name appears with an empty properties array.
std::string InfoJson(const FileInfo& info) {
  if (info.selection) return SelectionJson(info);
  JsonWriter json;
  json.BeginObject();
  json.Key("file");
  json.String(info.path);
  json.Key("version");
  json.Unsigned(info.version);
  json.Key("byte_order");
  json.String(info.byteOrder);
  json.Key("size");
  json.Unsigned(info.size);
  // A missing index file is written as null, so readers of the JSON never see the internal -1.
  WriteSignedOrNull(json, "index_size", info.indexSize >= 0, info.indexSize);
  json.Key("segments");
  json.Unsigned(info.segments);
  json.Key("last_segment_complete");
  json.Bool(info.lastSegmentComplete);
  json.Key("index_consistent");
  json.Bool(info.indexConsistent);
  json.Key("defragment_recommended");
  json.Bool(info.defragmentRecommended);
  json.Key("skipped_sub_objects");
  json.Bool(info.skippedSubObjects);
  WriteProperties(json, info.properties);
  json.Key("groups");
  json.BeginArray();
  for (const GroupInfo& group : info.groups) {
    json.BeginObject();
    WriteNameAndPath(json, group.name, group.path);
    WriteProperties(json, group.properties);
    json.Key("channels");
    json.BeginArray();
    for (const ChannelInfo& channel : group.channels) {
      json.BeginObject();
      WriteChannelMembers(json, channel);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}
