#pragma once

#include <cstdint>
#include <string>

#include "registry/zrfFileLockGuard.h"

class zrfObj;
class zrfHandle;

// One call of a scale creator. Construction takes the file's lock for the
// object's lifetime, passes the write check of the handle and finds the
// object (ZRF_ERR_INVALID_OBJECT); Begin allocates the scale number and writes Scale_Type;
// the parameter setters write KX_Scale[n]_ + name; Finish hands the number
// to the caller. A failure after Begin leaves what was written in place.
class zrfScaleCreation {
 public:
  // A null `outScale` fails with ZRF_ERR_INVALID_ARGUMENT.
  zrfScaleCreation(uint64_t file, uint64_t object, uint64_t* outScale);

  // Fails with ZRF_ERR_INVALID_ARGUMENT unless `ok`: for arguments the caller has checked, before
  // anything is written.
  void Require(bool ok) const;

  void Begin(const char* scaleType);

  void Double(const char* name, double value);
  void Int32(const char* name, int32_t value);
  void UInt32(const char* name, uint32_t value);
  void UInt64(const char* name, uint64_t value);
  void Bool(const char* name, bool value);
  // An input source: the low 32 bits of a scale number.
  void Source(const char* name, uint64_t source);
  // name_Size, then name[i].
  void DoubleArray(const char* name, const double* values, uint32_t count);
  // name_Size rows; row i: name[i]_Size, then name[i][j] for its elements,
  // or, with `pairs`, name[i][j][0] and name[i][j][1] for pair j (elements
  // 2j and 2j + 1 of the row).
  void DoubleRows(const char* name, const double* const* rows, const uint32_t* lengths, uint32_t rowCount,
                  bool pairs);

  void Finish();

 private:
  std::string Name(const std::string& param) const;
  void SetDouble(const std::string& param, double value);
  void SetUInt32(const std::string& param, uint32_t value);

  zrfFileLockGuard guard_;
  zrfHandle& handle_;
  zrfObj& obj_;
  uint64_t* out_;
  uint32_t number_ = 0;
};

// Whether `count` values can be read from `values`: a pointer is needed
// unless there are none.
inline bool zrfValuesGiven(const void* values, uint64_t count) { return values != nullptr || count == 0; }

// Whether rows of the given lengths can be read.
inline bool zrfRowsGiven(const double* const* rows, const uint32_t* lengths, uint32_t rowCount) {
  if (rowCount == 0) return true;
  if (rows == nullptr || lengths == nullptr) return false;
  for (uint32_t i = 0; i < rowCount; ++i) {
    if (!zrfValuesGiven(rows[i], lengths[i])) return false;
  }
  return true;
}
