#include "scaling/zrfAdvancedApiMarker.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "base/zrfThrow.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "scaling/zrfScaleProps.h"
#include "scaling/zrfScaleTypes.h"

namespace {

// The scale number of a Scale_Type property name in either form, if the
// name is one.
bool ScaleOfTypeName(std::string_view name, uint32_t* scale) {
  constexpr std::string_view kHead = "KX_Scale";
  if (name.substr(0, kHead.size()) != kHead || name.size() <= kHead.size()) return false;
  const char open = name[kHead.size()];
  if (open != '[' && open != '_') return false;
  const std::string_view tail = open == '[' ? "]_Scale_Type" : "__Scale_Type";
  std::string_view number = name.substr(kHead.size() + 1);
  if (number.size() <= tail.size() || number.substr(number.size() - tail.size()) != tail) return false;
  number.remove_suffix(tail.size());
  // Numbers are printed as signed 32-bit decimals.
  size_t i = number[0] == '-' ? 1 : 0;
  if (i == number.size() || number.size() - i > 10) return false;
  int64_t value = 0;
  for (; i < number.size(); ++i) {
    if (number[i] < '0' || number[i] > '9') return false;
    value = value * 10 + (number[i] - '0');
  }
  if (number[0] == '-') value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *scale = static_cast<uint32_t>(static_cast<int32_t>(value));
  return true;
}

void CollectTypedScales(const zrfObj& obj, uint32_t count, std::set<uint32_t>* scales) {
  for (uint64_t pos = 0; pos < obj.PropCount(); ++pos) {
    uint32_t scale = 0;
    if (ScaleOfTypeName(obj.PropAt(pos).GetName(), &scale) && scale < count) scales->insert(scale);
  }
}

// Whether one of scales 0 ... count - 1 is "AdvancedAPI". Only the scales
// that have a Scale_Type are looked at, so a count from a file costs no
// more than the properties that are there.
bool HasMarker(const zrfObj& group, uint32_t count) {
  std::set<uint32_t> scales;
  CollectTypedScales(group, count, &scales);
  if (group.twin != nullptr) CollectTypedScales(*group.twin, count, &scales);
  for (uint32_t scale : scales) {
    if (zrfStoredScaleType(group, scale) == zrfScaleAdvancedAPI) return true;
    if (group.twin != nullptr && zrfStoredScaleType(*group.twin, scale) == zrfScaleAdvancedAPI) return true;
  }
  return false;
}

}  // namespace

void zrfEnsureAdvancedApiMarker(zrfObj& group) {
  if (zrfHoldsScaledValues(group)) zrfRaise(ZRF_ERR_ALREADY_SCALED);
  const bool own = group.FindProp(zrfNumberOfScalesProp) != zrfObj::npos || group.twin == nullptr;
  const uint32_t n = zrfScaleCount(own ? group : *group.twin, true);
  if (n != 0 && HasMarker(group, n)) return;
  if (n == 0xFFFFFFFFu) zrfRaise(ZRF_ERR_TOO_LARGE);
  zrfSetScaleString(group, zrfScalingStatusProp, zrfUnscaled);
  const uint32_t count = n + 1;
  zrfSetScaleProp(group, zrfNumberOfScalesProp, zrfTypeU32, &count);
  zrfSetScaleString(group, zrfScalePropName(n, zrfScaleTypeParam), zrfScaleTypeName(zrfScaleAdvancedAPI));
}
