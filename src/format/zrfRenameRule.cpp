/*
 * Turns the rename requests of object entries into path changes and carries them out on a list of
 * paths. zrfRenameOfEntry yields at most one change per entry, zrfOrderRenames sorts them, and
 * zrfApplyRenames runs each through zrfApplyRename. Sorting must come first, because a channel
 * change matches on the path under the old group name.
 */
#include "format/zrfRenameRule.h"

#include <algorithm>

#include "format/zrfObjPath.h"
#include "zarf_constants.h"

std::optional<zrfRename> zrfRenameOfEntry(std::string_view path,
                                          const std::optional<std::string>& newGroupName,
                                          const std::optional<std::string>& newChannelName) {
  const bool group = newGroupName && !newGroupName->empty();
  const bool channel = newChannelName && !newChannelName->empty();
  if (!group && !channel) return std::nullopt;

  zrfRename rename;
  rename.oldPath = std::string(path);
  rename.level = zrfObjLevel(path);
  if (rename.level == ZRF_OBJ_LEVEL_GROUP) {
    if (!group) return std::nullopt;
    rename.newPath = zrfMakeObjPath(*newGroupName);
  } else if (rename.level == ZRF_OBJ_LEVEL_CHANNEL) {
    rename.newPath = zrfMakeObjPath(group ? *newGroupName : zrfGroupNameOf(path),
                                    channel ? *newChannelName : zrfChannelNameOf(path));
  } else {
    return std::nullopt;
  }
  if (rename.newPath == rename.oldPath) return std::nullopt;
  return rename;
}

std::vector<zrfRename> zrfOrderRenames(std::vector<zrfRename> renames) {
  // With A renamed to B and A/x to A/y, channel first gives A/y, then B/y; group first would give
  // B/x, which no longer equals the old path A/x.
  std::stable_partition(renames.begin(), renames.end(),
                        [](const zrfRename& r) { return r.level == ZRF_OBJ_LEVEL_CHANNEL; });
  return renames;
}

std::optional<std::string> zrfApplyRename(const zrfRename& rename, std::string_view path) {
  if (path == rename.oldPath) return rename.newPath;
  if (rename.level != ZRF_OBJ_LEVEL_GROUP || zrfObjLevel(path) != ZRF_OBJ_LEVEL_CHANNEL) return std::nullopt;
  // Compares whole group paths, not a text prefix, so renaming A leaves the channels of AB alone.
  if (zrfMakeObjPath(zrfGroupNameOf(path)) != rename.oldPath) return std::nullopt;
  return zrfPathInGroup(path, zrfGroupNameOf(rename.newPath));
}

void zrfApplyRenames(const std::vector<zrfRename>& ordered, std::vector<std::string>& paths) {
  for (const zrfRename& rename : ordered) {
    for (std::string& path : paths) {
      // Later renames see this result: A to B followed by B to C takes A to C.
      if (std::optional<std::string> moved = zrfApplyRename(rename, path)) path = std::move(*moved);
    }
  }
}
