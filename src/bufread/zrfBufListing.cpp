/*
 * Answers listing questions by scanning a view's ids from low to high up to IdLimit. Two scans
 * test the selected flag of each object, and two gather names through DistinctNames, which differ
 * in how a name is cut from the path and whether an empty one counts.
 */
#include "bufread/zrfBufListing.h"

#include <set>

#include "model/zrfObjLookUp.h"
#include "format/zrfObjPath.h"

namespace {

constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

template <typename NameOf>
std::vector<std::string> DistinctNames(const zrfObjLookUp& view, bool keepEmpty, NameOf nameOf) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (uint64_t id = 0; id < view.IdLimit(); ++id) {
    const zrfObj* obj = view.At(id);
    if (obj == nullptr) continue;
    std::string name = nameOf(obj->Path());
    if (name.empty() && !keepEmpty) continue;
    // The set only detects repeats, while the vector keeps the order: names b, a, b give b, a.
    if (!seen.insert(name).second) continue;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

// To continue a walk, pass the last result plus 1, but stop at all ones, since adding 1 to that
// wraps to 0 and starts over.
uint64_t zrfSelectedFrom(const zrfObjLookUp& view, uint64_t from) {
  for (uint64_t id = from; id < view.IdLimit(); ++id) {
    const zrfObj* obj = view.At(id);
    if (obj != nullptr && obj->selected) return id;
  }
  return kNone;
}

uint64_t zrfSelectedCount(const zrfObjLookUp& view) {
  uint64_t n = 0;
  for (uint64_t id = 0; id < view.IdLimit(); ++id) {
    const zrfObj* obj = view.At(id);
    if (obj != nullptr && obj->selected) ++n;
  }
  return n;
}

std::vector<std::string> zrfGroupNamesOf(const zrfObjLookUp& view) {
  return DistinctNames(view, true, [](const std::string& path) { return zrfGroupNameOf(path); });
}

std::vector<std::string> zrfChannelNamesOf(const zrfObjLookUp& view) {
  return DistinctNames(view, false, [](const std::string& path) { return zrfChannelNameOf(path); });
}
