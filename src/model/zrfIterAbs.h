#pragma once

#include <cstdint>
#include <string>

class zrfHandle;

// A group iterator of a handle: makes every buffered read of the handle
// step to the next group of the file.
class zrfIterAbs {
 public:
  zrfIterAbs() = default;
  zrfIterAbs(const zrfIterAbs&) = delete;
  zrfIterAbs& operator=(const zrfIterAbs&) = delete;

  // Binds the iterator to a handle and, with a start group path, places it
  // so that the next Next returns that group. Returns 0.
  virtual int32_t Set(zrfHandle* handle, const char* startGroupPath);
  virtual ~zrfIterAbs();
  // Readies the iterator for a buffered read; false refuses the read.
  virtual bool Prepare(uint32_t readFlags, bool* last, std::string* groupPath);
  // The group of this read; `last` tells whether it is the last one known.
  // Past the last group: ZRF_ERR_BAD_POSITION.
  virtual std::string Next(bool* last) = 0;
  // The group the next Next will return, without moving. Past the last
  // group: ZRF_ERR_BAD_POSITION.
  virtual std::string PeekNext() = 0;

  // Back to before the first group, advancing; for a parked iterator.
  virtual void Reset() = 0;
  // False makes Next return the current group again.
  virtual void SetAdvance(bool advance) = 0;
};
