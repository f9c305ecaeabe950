#pragma once

#include <string>

// Orders byte strings without regard to letter case: bytes are compared after
// the standard tolower of the current locale, and a string that ends first
// orders first. Used for the path mutexes, so that A.zarf and a.zarf share one.
struct CIStringCompare {
  bool operator()(const std::string& a, const std::string& b) const;
};
