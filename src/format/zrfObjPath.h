#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Object paths: "/" for the file, /'group' for a group, /'group'/'channel'
// for a channel, with every apostrophe inside a name doubled. Paths are
// compared byte for byte, so every path is built here.

// Bytes a caller must provide for the path of names of these lengths,
// terminator included (the worst case: every byte an apostrophe).
constexpr size_t zrfObjPathCapacity(size_t groupLength, size_t channelLength) {
  return (groupLength + channelLength) * 2 + 7;
}

// Builds the path of a group and channel; an empty name counts as absent.
// A channel without a group fails with ZRF_ERR_INVALID_ARGUMENT.
std::string zrfMakeObjPath(std::string_view group, std::string_view channel = {});

// Parses the component that starts at `pos` (at its "/") and returns the
// position after it: the next component's "/", or the end of the path.
// Stores the unescaped name. A malformed component fails with ZRF_ERR_INVALID_OBJECT.
size_t zrfParsePathComponent(std::string_view path, size_t pos, std::string* name);

// The first and second component names; empty when absent.
std::string zrfGroupNameOf(std::string_view path);
std::string zrfChannelNameOf(std::string_view path);

// 0 for the file, 1 for a group, 2 for a channel. An empty path, or a
// single byte other than "/", fails with ZRF_ERR_INVALID_OBJECT.
int zrfObjLevel(std::string_view path);

// The path of the channel `channel` in the group of `path`.
std::string zrfPathWithChannelName(std::string_view path, std::string_view channel);
// The path of the channel of `path` moved to the group `group`.
std::string zrfPathInGroup(std::string_view path, std::string_view group);

// True when the path has a non-empty third component (deeper than a channel).
bool zrfPathHasThirdComponent(std::string_view path);
