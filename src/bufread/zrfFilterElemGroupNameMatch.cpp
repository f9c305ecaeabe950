/*
 * Turns a group name into its object path and accepts the paths that begin with it.
 */
#include "bufread/zrfFilterElemGroupNameMatch.h"

#include "bufread/zrfFilterElemStartWith.h"
#include "format/zrfObjPath.h"

std::string zrfGroupPatternOf(std::string_view name) {
  return name.empty() ? std::string() : zrfMakeObjPath(name);
}

bool zrfFilterElemGroupNameMatch::Match(const std::string& path) const {
  return zrfPathStartsWith(path, Pattern());
}
