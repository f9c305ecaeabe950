#pragma once

#include <map>
#include <memory>
#include <utility>

// A map from keys to separately allocated values that it owns: a value
// keeps its address while it is in the map and is freed when its entry is
// erased or the map goes away.
template <typename K, typename V>
class zrfPtrValMap {
 public:
  zrfPtrValMap() = default;
  zrfPtrValMap(const zrfPtrValMap&) = delete;
  zrfPtrValMap& operator=(const zrfPtrValMap&) = delete;

  // The value of `key`, or null.
  V* Find(const K& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : it->second.get();
  }

  // The value of `key`; an absent key enters with `initial`.
  V* FindOrInsert(const K& key, const V& initial) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(key, std::make_unique<V>(initial)).first;
    return it->second.get();
  }

  void Erase(const K& key) { values_.erase(key); }
  size_t Size() const { return values_.size(); }

 private:
  std::map<K, std::unique_ptr<V>> values_;
};
