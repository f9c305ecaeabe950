#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cell_value.h"

// A property of an object as the library reads it.
struct Property {
  std::string name;
  uint32_t type = 0;
  CellValue value;  // kUnreadable with the library's code when it cannot be read
};

// A file opened read-only through the library, with all of its objects
// taken into the handle by a buffered read. Closes the handle when it goes.
class ReadOnlyFile {
 public:
  // Opens `path` as the library does (a path without a file gets the
  // default extension). Failures throw a CliError that names the path.
  // `openFlags` adds ZRF_OPEN_FLAG_... bits to the open.
  explicit ReadOnlyFile(const std::string& path, uint32_t openFlags = 0);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  uint64_t Handle() const { return handle_; }
  // The data file's path as the library opened it.
  const std::string& Path() const { return path_; }
  const std::string& GivenPath() const { return givenPath_; }
  uint32_t Version() const { return version_; }
  // ZRF_OPEN_STATUS_... bits of the open.
  uint32_t OpenStatus() const { return openStatus_; }
  // Whether objects deeper than a channel were left out when it was loaded.
  bool SkippedSubObjects() const;

  // Object ids in the file's order: the file object, groups and channels.
  const std::vector<uint64_t>& Objects() const { return objects_; }
  std::string ObjectPath(uint64_t object) const;
  // ZRF_OBJ_LEVEL_...
  uint32_t Level(uint64_t object) const;
  // The object with exactly this path, or ZRF_OBJ_NONE.
  uint64_t Find(const std::string& objectPath) const;

  // The stored properties (the virtual "name" of version 4713 files is left out).
  std::vector<Property> Properties(uint64_t object) const;
  // The property's value; kMissing when the object has no such property.
  CellValue PropertyValue(uint64_t object, const std::string& name) const;

  // The channel's number of values in the file.
  uint64_t ValueCount(uint64_t channel) const;
  // The type the readers deliver (the scaled type for a scaled channel).
  // Builds the channel's scaler chain: from then on its values are scaled.
  uint32_t DeliveredType(uint64_t channel) const;
  // Whether the channel has scaling information of its own, its group's or
  // the file object's (scales other than a lone "AdvancedAPI" marker).
  bool HasScalingInfo(uint64_t channel) const;

 private:
  bool HasOwnScales(uint64_t object, bool anyScale) const;
  CellValue Read(uint64_t object, uint64_t property, uint32_t type) const;

  std::string givenPath_;
  std::string path_;
  uint64_t handle_ = ZRF_FILE_NONE;
  uint32_t version_ = 0;
  uint32_t openStatus_ = 0;
  std::vector<uint64_t> objects_;
};

// The text of a string the library handed out; frees it.
std::string TakeString(char* text);

// The object path of a group, or of a channel in it.
std::string MakeObjectPath(const std::string& group, const std::string& channel = "");
// The group and channel names of an object path ("" for what it lacks).
// Throws a CliError for a malformed path.
std::string GroupOf(const std::string& objectPath);
std::string ChannelOf(const std::string& objectPath);
