/*
 * Tests for a byte prefix, with an empty pattern matching nothing instead of everything.
 */
#include "bufread/zrfFilterElemStartWith.h"

bool zrfPathStartsWith(const std::string& path, const std::string& pattern) {
  return !pattern.empty() && path.compare(0, pattern.size(), pattern) == 0;
}
