/*
 * Tests whether an object path is a group's own path or continues it after a slash.
 */
#include "bufread/zrfBufReadStep.h"

#include "model/zrfObj.h"
#include "format/zrfObjPath.h"

bool zrfBelongsToGroup(const std::string& path, const std::string& groupPath) {
  if (groupPath.empty() || path.compare(0, groupPath.size(), groupPath) != 0) return false;
  return path.size() == groupPath.size() || path[groupPath.size()] == '/';
}
