#pragma once

#include <string_view>

#include "model/zrfFilterElemAbs.h"

// Accepts the channels of the group of that name, not the group itself.
class zrfFilterElemChannelsOfGroup : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemChannelsOfGroup(std::string_view groupName);
  bool Match(const std::string& path) const override;
};
