#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "read_only_file.h"

struct ChannelInfo {
  std::string path;
  std::string name;
  uint32_t storedType = 0;  // 0 when neither the library nor the lead-ins tell it
  uint64_t values = 0;
  bool scaled = false;       // the channel has scaling information
  uint32_t scaledType = 0;   // what scaled reading delivers, when scaled
  int32_t scalingError = 0;  // the library's code when the scaled type is unknown
  std::vector<Property> properties;
};

struct GroupInfo {
  std::string path;
  std::string name;
  bool inFile = true;  // false for a group that only its channels name
  bool shown = true;   // false when only some of its channels were asked for
  std::vector<Property> properties;
  std::vector<ChannelInfo> channels;
};

// Everything `zarf info` shows about a file.
struct FileInfo {
  std::string path;
  uint32_t version = 0;
  std::string byteOrder;
  uint64_t size = 0;
  int64_t indexSize = -1;  // -1 without an index file
  uint64_t segments = 0;
  bool lastSegmentComplete = true;
  bool indexConsistent = true;
  bool defragmentRecommended = false;
  bool skippedSubObjects = false;
  bool selection = false;  // only named objects are kept: no summary is shown
  bool fileShown = true;   // the file object's properties are shown
  std::vector<Property> properties;
  std::vector<GroupInfo> groups;
};

// Opens the file read-only and gathers what `zarf info` shows.
FileInfo GatherInfo(const std::string& path);

// Keeps only the objects named by object paths, in the file's order: the
// file object ("/"), whole groups, and single channels. Throws a CliError
// for a path the file does not hold.
FileInfo SelectObjects(const FileInfo& info, const std::vector<std::string>& objectPaths);

// GatherInfo of the file named first, then SelectObjects of the objects
// named after it (each "/", GROUP, GROUP/CHANNEL or an object path), if any.
FileInfo GatherNamedObjects(const std::vector<std::string>& fileAndObjects);

// A property's value as info shows it: strings quoted, unreadable values
// with the library's words.
std::string PropertyText(const Property& property);

std::string InfoText(const FileInfo& info);
// One JSON document with a fixed key order. For a selection:
// {file, objects}, each object {path, kind, ...}.
std::string InfoJson(const FileInfo& info);
// One line per object: path, kind, and for a channel its data type, number
// of values and unit, in aligned columns.
std::string ListingText(const FileInfo& info);
