#include "format/zrfChannelList.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

// The merged list under construction. A removed place stays empty until the
// end so that the positions of the other paths remain valid.
class MergedList {
 public:
  bool Contains(std::string_view path) const { return placed_.count(path) != 0; }

  // Places the path at the end, or replaces it where it already is.
  void Put(std::string_view path, const zrfListSource& source) {
    auto it = placed_.find(path);
    if (it != placed_.end()) {
      slots_[it->second] = source;
      return;
    }
    placed_.emplace(path, slots_.size());
    slots_.push_back(source);
  }

  void Remove(std::string_view path) {
    auto it = placed_.find(path);
    if (it == placed_.end()) return;
    slots_[it->second].reset();
    placed_.erase(it);
  }

  std::vector<zrfListSource> Take() const {
    std::vector<zrfListSource> out;
    out.reserve(slots_.size());
    for (const auto& slot : slots_) {
      if (slot) out.push_back(*slot);
    }
    return out;
  }

 private:
  std::vector<std::optional<zrfListSource>> slots_;
  std::unordered_map<std::string_view, size_t> placed_;
};

}  // namespace

std::vector<zrfListSource> zrfMergeChannelList(const std::vector<std::string_view>& previous,
                                               const std::vector<zrfListedObject>& listed,
                                               bool newObjectList) {
  // Positions of every path in the previous list, ascending.
  std::unordered_map<std::string_view, std::vector<size_t>> where;
  if (!newObjectList) {
    for (size_t i = 0; i < previous.size(); ++i) where[previous[i]].push_back(i);
  }
  auto findFrom = [&](std::string_view path, size_t from) -> std::optional<size_t> {
    auto it = where.find(path);
    if (it == where.end()) return std::nullopt;
    auto pos = std::lower_bound(it->second.begin(), it->second.end(), from);
    if (pos == it->second.end()) return std::nullopt;
    return *pos;
  };

  MergedList merged;
  size_t cursor = newObjectList ? previous.size() : 0;
  auto keepUpTo = [&](size_t end) {
    for (; cursor < end; ++cursor) {
      if (!merged.Contains(previous[cursor])) merged.Put(previous[cursor], zrfListSource{false, cursor});
    }
  };

  for (size_t j = 0; j < listed.size(); ++j) {
    const zrfListedObject& entry = listed[j];
    if (std::optional<size_t> found = findFrom(entry.path, cursor)) {
      keepUpTo(*found);
      ++cursor;  // The previous place goes to this entry.
    } else if (entry.hasData && !merged.Contains(entry.path)) {
      keepUpTo(previous.size());
    }
    if (entry.hasData) {
      merged.Put(entry.path, zrfListSource{true, j});
    } else {
      merged.Remove(entry.path);
    }
  }
  keepUpTo(previous.size());
  return merged.Take();
}
