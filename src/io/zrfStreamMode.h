#pragma once

#include <cstdint>

// How a data or index file is opened. The letters are the C library's
// names for the modes ("c" is the library's own); the disk handle's Open
// turns a mode into the calls that open the file.
enum class zrfStreamMode {
  kRead,       // "r": an existing file, read only
  kReadWrite,  // "r+": an existing file, read and written
  kAppend,     // "a+": read and written, created when missing
  kCreate,     // "w+": created, or an existing file emptied
  kCreateNew,  // "c": created; an existing file is refused
};

// The stream mode of an open mode number (ZRF_OPEN_MODE_...): OPEN "r+",
// OPEN_OR_CREATE "a+", CREATE "w+", CREATE_NEW "c", READ_ONLY "r". Any
// other number fails with ZRF_ERR_INVALID_ARGUMENT.
zrfStreamMode zrfStreamModeOf(uint32_t openMode);

// The modes that may create the file ("a+", "w+", "c"); closing forces
// their files to the device.
bool zrfStreamModeCreates(zrfStreamMode mode);
