#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/zrfFilterElemAbs.h"

// A handle's object filter: the elements in the order they were added. An
// empty filter accepts every object; otherwise an object passes when some
// element accepts its path. Defined in bufread/zrfFilter.cpp, which knows
// the concrete elements; the handle state holds the filter.
class zrfFilter {
 public:
  static constexpr uint64_t npos = 0xFFFFFFFFFFFFFFFFull;

  zrfFilter() = default;
  virtual ~zrfFilter();
  zrfFilter(const zrfFilter&) = delete;
  zrfFilter& operator=(const zrfFilter&) = delete;

  virtual bool Match(const std::string& path) const;

  // Appends an element of kinds 0 to 5 built from `argument` (a path, a
  // prefix, a group or channel name) and returns its position; any other
  // kind adds nothing and returns npos. Duplicates are kept.
  uint64_t Add(const std::string& argument, uint32_t kind);
  // Appends an exact-path element that limits the properties taken in.
  uint64_t AddWithProperties(const std::string& path, std::vector<std::string> propertyNames);

  void Clear() { elements_.clear(); }

  bool Empty() const { return elements_.empty(); }
  const std::vector<std::unique_ptr<zrfFilterElemAbs>>& Elements() const { return elements_; }

 private:
  uint64_t Append(std::unique_ptr<zrfFilterElemAbs> element);

  std::vector<std::unique_ptr<zrfFilterElemAbs>> elements_;
};
