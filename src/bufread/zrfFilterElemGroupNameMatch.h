#pragma once

#include <string_view>

#include "model/zrfFilterElemAbs.h"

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
