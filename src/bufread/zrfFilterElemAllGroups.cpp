/*
 * Accepts a path when it is not empty and has the level of a group, 1.
 */
#include "bufread/zrfFilterElemAllGroups.h"

#include "core/zrfObjPath.h"

bool zrfFilterElemAllGroups::Match(const std::string& path) const {
  return !path.empty() && zrfObjLevel(path) == 1;
}
