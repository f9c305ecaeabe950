#pragma once

#include "model/zrfFilterElemAbs.h"

// Accepts the channels of that name in every group. A path without a
// channel has the empty channel name, so an empty pattern accepts the file
// object and the groups.
class zrfFilterElemChannelNameMatch : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemChannelNameMatch(std::string channelName)
      : zrfFilterElemAbs(std::move(channelName), zrfFilterKindChannelName) {}
  bool Match(const std::string& path) const override;
};
