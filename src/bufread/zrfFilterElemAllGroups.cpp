#include "bufread/zrfFilterElemAllGroups.h"

#include "format/zrfObjPath.h"

bool zrfFilterElemAllGroups::Match(const std::string& path) const {
  return !path.empty() && zrfObjLevel(path) == 1;
}
