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
  std::vector<Property> properties;
  std::vector<GroupInfo> groups;
};

// Opens the file read-only and gathers what `zarf info` shows.
FileInfo GatherInfo(const std::string& path);

std::string InfoText(const FileInfo& info);
// One JSON document with a fixed key order.
std::string InfoJson(const FileInfo& info);
