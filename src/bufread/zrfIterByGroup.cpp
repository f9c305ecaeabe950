#include "bufread/zrfIterByGroup.h"

#include "base/zrfThrow.h"
#include "model/zrfFile.h"
#include "format/zrfObjPath.h"
#include "model/zrfHandle.h"

// The iterators' base (model/zrfIterAbs.h) has its out-of-line members
// here, beside the one iterator the library builds.
zrfIterAbs::~zrfIterAbs() = default;

int32_t zrfIterAbs::Set(zrfHandle*, const char*) {
  return 0;
}

bool zrfIterAbs::Prepare(uint32_t, bool*, std::string*) {
  return false;
}

zrfIterByGroup::~zrfIterByGroup() = default;

int32_t zrfIterByGroup::Set(zrfHandle* handle, const char* startGroupPath) {
  if (handle == nullptr || handle->file == nullptr) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  buffer_ = handle;
  file_ = handle->file;
  Refresh();
  if (startGroupPath == nullptr) return 0;

  const auto it = index_.find(startGroupPath);
  if (it != index_.end()) {
    current_ = it->second - 1;  // all ones for the first group
  } else if (current_ < groups_.size()) {
    current_ -= 1;  // the next Next returns the current group again
  } else {
    zrfRaise(ZRF_ERR_OBJECT_NOT_FOUND);
  }
  return 0;
}

bool zrfIterByGroup::Prepare(uint32_t, bool*, std::string*) { return true; }

std::string zrfIterByGroup::Next(bool* last) {
  Refresh();
  // Before the first read current_ is npos, and adding 1 wraps it to 0, the first group. With
  // advance_ off, the same place is returned again.
  const uint64_t next = advance_ ? current_ + 1 : current_;
  // Past the end the position stays where it was, so that a group the
  // file gains later is not skipped by the following read.
  if (next >= groups_.size()) zrfRaise(ZRF_ERR_BAD_POSITION);
  current_ = next;
  if (last != nullptr) *last = current_ + 1 == groups_.size();
  return groups_[current_];
}

std::string zrfIterByGroup::PeekNext() {
  Refresh();
  // Peeking looks one place ahead whatever advance_ says, and leaves current_ alone.
  const uint64_t next = current_ + 1;
  if (next >= groups_.size()) zrfRaise(ZRF_ERR_BAD_POSITION);
  return groups_[next];
}

void zrfIterByGroup::Reset() {
  current_ = npos;
  advance_ = true;
}

void zrfIterByGroup::Refresh() {
  if (file_ == nullptr) return;
  const bool rebuild = buffer_ != nullptr && buffer_->view.renameMark;
  if (rebuild) {
    groups_.clear();
    index_.clear();
    seen_ = 0;
  }
  const zrfObjLookUp& table = file_->model;
  for (uint64_t id = seen_; id < table.IdLimit(); ++id) {
    const zrfObj* obj = table.At(id);
    if (obj == nullptr) continue;
    const std::string name = zrfGroupNameOf(obj->Path());
    if (name.empty()) continue;
    std::string groupPath = zrfMakeObjPath(name);
    if (index_.count(groupPath) != 0) continue;
    index_.emplace(groupPath, groups_.size());
    groups_.push_back(std::move(groupPath));
  }
  if (table.IdLimit() > seen_) seen_ = table.IdLimit();
  if (rebuild) buffer_->view.renameMark = false;
}
