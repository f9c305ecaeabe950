/*
 * Builds and evaluates an object filter as a list of alternatives. Add turns a kind into its
 * element class and Append stores it, while Match asks the elements in the order they were added
 * and stops at the first that accepts. Group names are turned into object paths when an element is
 * built, so the group tests compare path with path.
 */
#include "model/zrfFilter.h"

#include <cstring>
#include <utility>

#include "bufread/zrfFilterElems.h"
#include "bufread/zrfPropFilterElemExactMatch.h"
#include "format/zrfObjPath.h"
#include "zarf_constants.h"

// The elements' base (model/zrfFilterElemAbs.h) has its one out-of-line
// member here, beside the elements.
zrfFilterElemAbs::~zrfFilterElemAbs() = default;

bool zrfPathStartsWith(const std::string& path, const std::string& pattern) {
  // Every path begins with the empty string, so without the first test an empty pattern would
  // accept everything. A path shorter than the pattern compares as unequal.
  return !pattern.empty() && path.compare(0, pattern.size(), pattern) == 0;
}

std::string zrfGroupPatternOf(std::string_view name) {
  return name.empty() ? std::string() : zrfMakeObjPath(name);
}

bool zrfFilterElemGroupNameMatch::Match(const std::string& path) const {
  return zrfPathStartsWith(path, Pattern());
}

bool zrfFilterElemChannelNameMatch::Match(const std::string& path) const {
  // Compared as zero-terminated strings: a pattern with an embedded zero
  // byte ends there.
  return std::strcmp(zrfChannelNameOf(path).c_str(), Pattern().c_str()) == 0;
}

zrfFilterElemChannelsOfGroup::zrfFilterElemChannelsOfGroup(std::string_view groupName)
    : zrfFilterElemAbs(zrfGroupPatternOf(groupName), zrfFilterKindChannelsOfGroup) {}

bool zrfFilterElemChannelsOfGroup::Match(const std::string& path) const {
  return zrfPathStartsWith(path, Pattern()) && zrfObjLevel(path) == ZRF_OBJ_LEVEL_CHANNEL;
}

bool zrfFilterElemAllGroups::Match(const std::string& path) const {
  return !path.empty() && zrfObjLevel(path) == ZRF_OBJ_LEVEL_GROUP;
}

zrfFilter::~zrfFilter() = default;

bool zrfFilter::Match(const std::string& path) const {
  // A filter without elements lets every path through; this must come before the loop, which would
  // reject them all.
  if (elements_.empty()) return true;
  for (const auto& element : elements_) {
    if (element->Match(path)) return true;
  }
  return false;
}

uint64_t zrfFilter::Add(const std::string& argument, uint32_t kind) {
  switch (kind) {
    case zrfFilterKindExactMatch: return Append(std::make_unique<zrfFilterElemExactMatch>(argument));
    case zrfFilterKindStartWith: return Append(std::make_unique<zrfFilterElemStartWith>(argument));
    case zrfFilterKindGroupName: return Append(std::make_unique<zrfFilterElemGroupNameMatch>(argument));
    case zrfFilterKindChannelName: return Append(std::make_unique<zrfFilterElemChannelNameMatch>(argument));
    case zrfFilterKindChannelsOfGroup: return Append(std::make_unique<zrfFilterElemChannelsOfGroup>(argument));
    case zrfFilterKindAllGroups: return Append(std::make_unique<zrfFilterElemAllGroups>(argument));
    // An unknown kind leaves the list as it was.
    default: return npos;
  }
}

uint64_t zrfFilter::AddWithProperties(const std::string& path, std::vector<std::string> propertyNames) {
  return Append(std::make_unique<zrfPropFilterElemExactMatch>(path, std::move(propertyNames)));
}

uint64_t zrfFilter::Append(std::unique_ptr<zrfFilterElemAbs> element) {
  elements_.push_back(std::move(element));
  // The result is the new element's position: 0 for the first one added, 2 for the third.
  return elements_.size() - 1;
}
