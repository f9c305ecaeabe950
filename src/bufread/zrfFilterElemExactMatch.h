#pragma once

#include "model/zrfFilterElemAbs.h"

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
