#pragma once

#include <cstdint>
#include <string>

class zrfObj;

// Read flags of a buffered read.
constexpr uint32_t zrfReadChannelsOnly = 0x8;
constexpr uint32_t zrfReadStopAfterOne = 0x10;

// What one buffered read works with: its flags and, with an active group
// iterator, the group of this step.
struct zrfBufReadStep {
  uint32_t flags = 0;
  bool withIterator = false;
  // ZRF_API_FLAG_WIDE_ITERATOR: an iterator step also takes in the group object itself and
  // the file object.
  bool wideIterator = false;
  std::string group;
  bool lastGroup = false;

  bool ChannelsOnly() const { return (flags & zrfReadChannelsOnly) != 0; }
  bool StopAfterOne() const { return (flags & zrfReadStopAfterOne) != 0; }
};

// True when `path` is the group `groupPath` or lies below it. Unlike a
// plain prefix test, /'g' does not claim the objects of the group g'x.
inline bool zrfBelongsToGroup(const std::string& path, const std::string& groupPath) {
  if (groupPath.empty() || path.compare(0, groupPath.size(), groupPath) != 0) return false;
  return path.size() == groupPath.size() || path[groupPath.size()] == '/';
}
