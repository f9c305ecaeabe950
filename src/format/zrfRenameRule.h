#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A path change that a segment's rename properties ask for. The entry's
// path is the object's old path; the change takes effect after the
// segment's metadata has been read.
struct zrfRename {
  std::string oldPath;
  std::string newPath;
  int level = 0;  // 1 group, 2 channel
};

// The rename that an object entry asks for with "KX_UpdateGroupName" and
// "KX_UpdateChannelName", or none. A group takes the new group name; a
// channel is rebuilt from the new group name (or its current group) and the
// new channel name (or its current name). Empty names, which would turn the
// object into its parent, and renames to the same path ask for nothing.
std::optional<zrfRename> zrfRenameOfEntry(std::string_view path,
                                          const std::optional<std::string>& newGroupName,
                                          const std::optional<std::string>& newChannelName);

// The renames of a segment in the order they apply: all channel renames,
// then all group renames, each in entry order.
std::vector<zrfRename> zrfOrderRenames(std::vector<zrfRename> renames);

// The path `path` has after `rename`, or none when it is not affected: a
// channel rename moves its channel; a group rename moves the group and every
// channel in it.
std::optional<std::string> zrfApplyRename(const zrfRename& rename, std::string_view path);

// Applies ordered renames to every path of a list in place.
void zrfApplyRenames(const std::vector<zrfRename>& ordered, std::vector<std::string>& paths);
