#include "bufread/zrfFilterElemChannelNameMatch.h"

#include <cstring>

#include "format/zrfObjPath.h"

bool zrfFilterElemChannelNameMatch::Match(const std::string& path) const {
  // Compared as zero-terminated strings: a pattern with an embedded zero
  // byte ends there.
  return std::strcmp(zrfChannelNameOf(path).c_str(), Pattern().c_str()) == 0;
}
