#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/zrfThrow.h"

// A table of named items with stable ids. Conceptually the slots are
// framed by two sentinels, slot 0 and the last slot; the item in slot s has
// id s - 1. Here only the slots between the sentinels are stored, so an id
// is the position in `slots_`. A removed item leaves an empty slot that a
// later Add reuses, lowest first. T provides Name() and SetPath(); an
// item's name changes only through Rename, which keeps the index in step.
template <typename T>
class zrfLookUpTemplate {
 public:
  static constexpr uint64_t npos = 0xFFFFFFFFFFFFFFFFull;

  zrfLookUpTemplate() = default;
  virtual ~zrfLookUpTemplate() = default;
  zrfLookUpTemplate(const zrfLookUpTemplate&) = delete;
  zrfLookUpTemplate& operator=(const zrfLookUpTemplate&) = delete;

  // The item of an id; ZRF_ERR_INVALID_OBJECT for a reserved id, an id beyond the table or
  // an empty slot.
  T& ById(uint64_t id) const {
    T* item = At(id);
    if (!item) zrfRaise(ZRF_ERR_INVALID_OBJECT);
    return *item;
  }

  // The item of an id, or null; never fails. For walks in table order over
  // ids 0 .. IdLimit() - 1.
  T* At(uint64_t id) const { return id < slots_.size() ? slots_[id].get() : nullptr; }

  // The id of the item named `name`, or npos.
  uint64_t FindId(std::string_view name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? npos : it->second;
  }

  // Stores the item and returns its id: the free-slot hint when that slot
  // is empty, else the first empty slot after it, else a new slot at the
  // end. A name already in the table fails with ZRF_ERR_OBJECT_EXISTS.
  uint64_t Add(std::unique_ptr<T> item) {
    if (FindId(item->Name()) != npos) zrfRaise(ZRF_ERR_OBJECT_EXISTS);
    uint64_t id = npos;
    if (hint_ != npos) {
      for (uint64_t s = hint_; s < slots_.size(); ++s) {
        if (!slots_[s]) {
          id = s;
          break;
        }
      }
      if (id == npos) hint_ = npos;
    }
    if (id == npos) {
      slots_.emplace_back();
      id = slots_.size() - 1;
    }
    index_.emplace(item->Name(), id);
    slots_[id] = std::move(item);
    ++count_;
    return id;
  }

  // Deletes the item of an id (ZRF_ERR_INVALID_OBJECT when there is none); its slot becomes
  // the free-slot hint when it is lower than the current one.
  void Remove(uint64_t id) {
    T& item = ById(id);
    index_.erase(item.Name());
    slots_[id].reset();
    if (hint_ == npos || id < hint_) hint_ = id;
    --count_;
  }

  // Moves the item of an id to a new name. ZRF_ERR_OBJECT_EXISTS when the name is taken.
  void Rename(uint64_t id, std::string name) {
    T& item = ById(id);
    if (name == item.Name()) return;
    if (FindId(name) != npos) zrfRaise(ZRF_ERR_OBJECT_EXISTS);
    index_.erase(item.Name());
    item.SetPath(std::move(name));
    index_.emplace(item.Name(), id);
  }

  // Closes the gaps left by removed items, keeping their order; the ids of
  // items behind a gap change.
  void Compact() {
    std::vector<std::unique_ptr<T>> live;
    live.reserve(count_);
    for (auto& s : slots_) {
      if (s) live.push_back(std::move(s));
    }
    slots_ = std::move(live);
    index_.clear();
    for (uint64_t id = 0; id < slots_.size(); ++id) index_.emplace(slots_[id]->Name(), id);
    hint_ = npos;
  }

  // Deletes every item.
  void Clear() {
    index_.clear();
    slots_.clear();
    count_ = 0;
    hint_ = npos;
  }

  // Number of items held.
  uint64_t Count() const { return count_; }
  // One past the highest id a slot exists for.
  uint64_t IdLimit() const { return slots_.size(); }
  // Slots including the two sentinels.
  uint64_t SlotCount() const { return slots_.size() + 2; }
  // The slot tried first by the next Add, as an id, or npos.
  uint64_t FreeSlotHint() const { return hint_; }

 private:
  std::vector<std::unique_ptr<T>> slots_;
  // Keyed by views of the items' own names, so that a path is held once;
  // a key leaves the index before its item's name changes or goes.
  std::map<std::string_view, uint64_t> index_;
  uint64_t count_ = 0;
  uint64_t hint_ = npos;
};
