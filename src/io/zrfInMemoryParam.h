#pragma once

#include <cstdint>

// What an in-memory or partial handle is to hold, handed to Configure. The
// 64-bit handle parameter carries the address of one of these records (0
// for none); the record itself is copied by Configure, but `source` must
// stay valid until the handle's Open has run.
//
// - In memory, `loadFromDisk` set: `source` is the zero-terminated UTF-8
//   path of a disk file whose bytes [windowStart, windowStart +
//   windowLength) become the initial contents.
// - In memory, `loadFromDisk` clear: `source` (may be null) points to
//   `sourceLength` bytes of initial contents.
// - Partial: only the window is used; it shows those bytes of the disk file.
//
// A window length of zrfWholeFileLength takes everything from windowStart to
// the end of the file.
struct zrfInMemoryParam {
  static constexpr uint64_t zrfWholeFileLength = 0x7FFFFFFFFFFFFFFFull;

  uint8_t loadFromDisk = 0;
  const char* source = nullptr;
  uint64_t sourceLength = 0;
  uint64_t windowStart = 0;
  uint64_t windowLength = zrfWholeFileLength;

  // The handle parameter that names this record.
  uint64_t ToParameter() const { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)); }
  // The record a handle parameter names; null for 0.
  static const zrfInMemoryParam* FromParameter(uint64_t parameter) {
    return reinterpret_cast<const zrfInMemoryParam*>(static_cast<uintptr_t>(parameter));
  }
};
