/*
 * Turns the group name into a path once, at construction, then matches by prefix and level.
 */
#include "bufread/zrfFilterElemChannelsOfGroup.h"

#include "bufread/zrfFilterElemGroupNameMatch.h"
#include "bufread/zrfFilterElemStartWith.h"
#include "format/zrfObjPath.h"
#include "zarf_constants.h"

zrfFilterElemChannelsOfGroup::zrfFilterElemChannelsOfGroup(std::string_view groupName)
    : zrfFilterElemAbs(zrfGroupPatternOf(groupName), zrfFilterKindChannelsOfGroup) {}

bool zrfFilterElemChannelsOfGroup::Match(const std::string& path) const {
  // The group's own path passes the prefix test; the level drops it.
  return zrfPathStartsWith(path, Pattern()) && zrfObjLevel(path) == ZRF_OBJ_LEVEL_CHANNEL;
}
