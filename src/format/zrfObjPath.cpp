/*
 * Builds object paths from names and takes them apart again. Building quotes each name and doubles
 * its apostrophes; zrfParsePathComponent undoes this for one component and returns where the next
 * starts, so the name, level and depth queries chain calls by passing that position on. The two
 * functions that change a path parse out the name to keep and build a new path around it.
 */
#include "format/zrfObjPath.h"

#include "base/zrfThrow.h"

namespace {

void AppendQuoted(std::string& out, std::string_view name) {
  out += '\'';
  for (char c : name) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
}

}  // namespace

std::string zrfMakeObjPath(std::string_view group, std::string_view channel) {
  if (!channel.empty() && group.empty()) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  std::string path;
  // The 7 in the capacity stands for two slashes, four enclosing apostrophes and a terminator, so
  // the appends below do not reallocate.
  path.reserve(zrfObjPathCapacity(group.size(), channel.size()));
  path += '/';
  if (!group.empty()) AppendQuoted(path, group);
  if (!channel.empty()) {
    path += '/';
    AppendQuoted(path, channel);
  }
  return path;
}

// For /'a''b'/'c' from position 0, the doubled apostrophe at 3 adds one to the name and the one at
// 6, followed by "/", ends it: the name is a'b and the result 7. A call from 7 gives c and 11, the
// path's length.
size_t zrfParsePathComponent(std::string_view path, size_t pos, std::string* name) {
  name->clear();
  const size_t end = path.size();
  const size_t n = pos < end ? end - pos : 0;
  // A lone "/" is the file's path. The position does not advance, so a chained call meets it again
  // and also yields an empty name.
  if (n == 1) {
    if (path[pos] != '/') zrfRaise(ZRF_ERR_INVALID_OBJECT);
    return pos;
  }
  if (n <= 2) return end;
  // The opening "/" and apostrophe are taken as given.
  size_t i = pos + 2;
  while (i < end) {
    const char c = path[i];
    if (c != '\'') {
      *name += c;
      ++i;
      continue;
    }
    // An apostrophe on the last byte closes the name; testing this first keeps the read of the
    // next byte in bounds.
    if (i + 1 == end) return end;
    const char next = path[i + 1];
    if (next == '\'') {
      *name += '\'';
      i += 2;
    } else if (next == '/' || next == '\0') {
      return i + 1;
    } else {
      zrfRaise(ZRF_ERR_INVALID_OBJECT);
    }
  }
  return end;
}

std::string zrfGroupNameOf(std::string_view path) {
  std::string name;
  zrfParsePathComponent(path, 0, &name);
  return name;
}

std::string zrfChannelNameOf(std::string_view path) {
  std::string name;
  size_t pos = zrfParsePathComponent(path, 0, &name);
  zrfParsePathComponent(path, pos, &name);
  return name;
}

int zrfObjLevel(std::string_view path) {
  if (path.empty()) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  if (path.size() == 1) {
    if (path[0] != '/') zrfRaise(ZRF_ERR_INVALID_OBJECT);
    return 0;
  }
  return zrfChannelNameOf(path).empty() ? 1 : 2;
}

std::string zrfPathWithChannelName(std::string_view path, std::string_view channel) {
  return zrfMakeObjPath(zrfGroupNameOf(path), channel);
}

std::string zrfPathInGroup(std::string_view path, std::string_view group) {
  return zrfMakeObjPath(group, zrfChannelNameOf(path));
}

// zrfObjLevel looks no further than the second component, so this is what tells a deeper path from
// a channel's.
bool zrfPathHasThirdComponent(std::string_view path) {
  std::string name;
  size_t pos = zrfParsePathComponent(path, 0, &name);
  pos = zrfParsePathComponent(path, pos, &name);
  zrfParsePathComponent(path, pos, &name);
  return !name.empty();
}
