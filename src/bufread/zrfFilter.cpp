#include "model/zrfFilter.h"

#include "bufread/zrfFilterElemAllGroups.h"
#include "bufread/zrfFilterElemChannelNameMatch.h"
#include "bufread/zrfFilterElemChannelsOfGroup.h"
#include "bufread/zrfFilterElemExactMatch.h"
#include "bufread/zrfFilterElemGroupNameMatch.h"
#include "bufread/zrfFilterElemStartWith.h"
#include "bufread/zrfPropFilterElemExactMatch.h"

zrfFilter::~zrfFilter() = default;

bool zrfFilter::Match(const std::string& path) const {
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
    default: return npos;
  }
}

uint64_t zrfFilter::AddWithProperties(const std::string& path, std::vector<std::string> propertyNames) {
  return Append(std::make_unique<zrfPropFilterElemExactMatch>(path, std::move(propertyNames)));
}

uint64_t zrfFilter::Append(std::unique_ptr<zrfFilterElemAbs> element) {
  elements_.push_back(std::move(element));
  return elements_.size() - 1;
}
