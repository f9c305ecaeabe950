#pragma once

#include "model/zrfFilterElemAbs.h"

// Accepts every group; the pattern is kept but not used.
class zrfFilterElemAllGroups : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemAllGroups(std::string unused)
      : zrfFilterElemAbs(std::move(unused), zrfFilterKindAllGroups) {}
  bool Match(const std::string& path) const override;
};
