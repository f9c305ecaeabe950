/*
 * Accepts a path by its level alone, without reading the pattern.
 */
#include "bufread/zrfFilterElemAllGroups.h"

#include "format/zrfObjPath.h"
#include "zarf_constants.h"

bool zrfFilterElemAllGroups::Match(const std::string& path) const {
  return !path.empty() && zrfObjLevel(path) == ZRF_OBJ_LEVEL_GROUP;
}
