#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "model/zrfFilterElemAbs.h"

// The elements of a handle's object filter, one class per filter kind.
// zrfFilter::Add builds them (bufread/zrfFilter.cpp).

// Accepts exactly the path given (an empty pattern accepts only an empty
// path).
class zrfFilterElemExactMatch : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemExactMatch(std::string path)
      : zrfFilterElemAbs(std::move(path), zrfFilterKindExactMatch) {}
  bool Match(const std::string& path) const override { return path == Pattern(); }

 protected:
  zrfFilterElemExactMatch(std::string path, uint32_t kind) : zrfFilterElemAbs(std::move(path), kind) {}
};

// True when `pattern` is not empty and `path` begins with it, byte for byte.
bool zrfPathStartsWith(const std::string& path, const std::string& pattern);

// Accepts every path that begins with the (non-empty) pattern.
class zrfFilterElemStartWith : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemStartWith(std::string prefix)
      : zrfFilterElemAbs(std::move(prefix), zrfFilterKindStartWith) {}
  bool Match(const std::string& path) const override { return zrfPathStartsWith(path, Pattern()); }
};

// The path of the group named `name`, or "" for an empty name (a pattern
// that accepts nothing).
std::string zrfGroupPatternOf(std::string_view name);

// Accepts the group of that name and everything below it. The test is a
// byte prefix of the group's path, so /'g' also accepts /'g''x' (the
// group named g'x).
class zrfFilterElemGroupNameMatch : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemGroupNameMatch(std::string_view groupName)
      : zrfFilterElemAbs(zrfGroupPatternOf(groupName), zrfFilterKindGroupName) {}
  bool Match(const std::string& path) const override;
};

// Accepts the channels of that name in every group. A path without a
// channel has the empty channel name, so an empty pattern accepts the file
// object and the groups.
class zrfFilterElemChannelNameMatch : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemChannelNameMatch(std::string channelName)
      : zrfFilterElemAbs(std::move(channelName), zrfFilterKindChannelName) {}
  bool Match(const std::string& path) const override;
};

// Accepts the channels of the group of that name, not the group itself.
class zrfFilterElemChannelsOfGroup : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemChannelsOfGroup(std::string_view groupName);
  bool Match(const std::string& path) const override;
};

// Accepts every group; the pattern is kept but not used.
class zrfFilterElemAllGroups : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemAllGroups(std::string unused)
      : zrfFilterElemAbs(std::move(unused), zrfFilterKindAllGroups) {}
  bool Match(const std::string& path) const override;
};
