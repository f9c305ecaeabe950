#pragma once

#include "model/zrfFilterElemAbs.h"

// True when `pattern` is not empty and `path` begins with it, byte for byte.
bool zrfPathStartsWith(const std::string& path, const std::string& pattern);

// Accepts every path that begins with the (non-empty) pattern.
class zrfFilterElemStartWith : public zrfFilterElemAbs {
 public:
  explicit zrfFilterElemStartWith(std::string prefix)
      : zrfFilterElemAbs(std::move(prefix), zrfFilterKindStartWith) {}
  bool Match(const std::string& path) const override { return zrfPathStartsWith(path, Pattern()); }
};
