#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/zrfIterAbs.h"

class zrfFile;

// Steps through the groups of the file in the order in which the first
// object of each group appears in the file's object table. The list grows
// as the file grows and is rebuilt after a rename.
class zrfIterByGroup : public zrfIterAbs {
 public:
  static constexpr uint64_t npos = 0xFFFFFFFFFFFFFFFFull;

  // Fails with ZRF_ERR_INVALID_OBJECT for a handle without a file, and with
  // ZRF_ERR_OBJECT_NOT_FOUND for a start group the file does not have while no group was returned
  // yet.
  int32_t Set(zrfHandle* handle, const char* startGroupPath) override;
  ~zrfIterByGroup() override;
  bool Prepare(uint32_t readFlags, bool* last, std::string* groupPath) override;
  std::string Next(bool* last) override;
  std::string PeekNext() override;
  void Reset() override;
  void SetAdvance(bool advance) override { advance_ = advance; }

  const std::vector<std::string>& Groups() const { return groups_; }
  uint64_t Current() const { return current_; }

 private:
  // Takes up the groups of objects added to the file's object table since
  // the last call (all of them after a rename mark).
  void Refresh();

  std::vector<std::string> groups_;
  std::map<std::string, uint64_t> index_;
  uint64_t current_ = npos;
  uint64_t seen_ = 0;
  bool advance_ = true;
  zrfFile* file_ = nullptr;
  zrfHandle* buffer_ = nullptr;
};
