#pragma once

#include <cstdint>
#include <string>

// One element of a handle's object filter: a pattern and the rule by which
// it accepts an object path. Patterns and paths are UTF-8 object paths (or
// names), compared byte for byte.
class zrfFilterElemAbs {
 public:
  zrfFilterElemAbs(std::string pattern, uint32_t kind) : pattern_(std::move(pattern)), kind_(kind) {}
  virtual ~zrfFilterElemAbs();
  zrfFilterElemAbs(const zrfFilterElemAbs&) = delete;
  zrfFilterElemAbs& operator=(const zrfFilterElemAbs&) = delete;

  virtual bool Match(const std::string& path) const = 0;

  const std::string& Pattern() const { return pattern_; }
  uint32_t Kind() const { return kind_; }

 private:
  std::string pattern_;
  uint32_t kind_;
};

// Filter element kinds, as callers pass them.
constexpr uint32_t zrfFilterKindExactMatch = 0;
constexpr uint32_t zrfFilterKindStartWith = 1;
constexpr uint32_t zrfFilterKindGroupName = 2;
constexpr uint32_t zrfFilterKindChannelName = 3;
constexpr uint32_t zrfFilterKindChannelsOfGroup = 4;
constexpr uint32_t zrfFilterKindAllGroups = 5;
constexpr uint32_t zrfFilterKindPropExactMatch = 6;
