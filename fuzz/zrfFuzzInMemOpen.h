#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/zrfFuzzAppend.h"
#include "fuzz/zrfFuzzCheck.h"
#include "fuzz/zrfFuzzReadAll.h"
#include "zarf.h"

namespace zrfFuzz {

// The bytes as a whole file opened from memory: read everything, append a
// channel, read everything again (the append may change the object list),
// close.
inline void InMemOpen(const uint8_t* data, size_t size) {
  uint64_t file = ZRF_FILE_NONE;
  const char* bytes = reinterpret_cast<const char*>(data);
  if (ZRF_FUZZ_CALL(ZrfFileOpenInMemU_NT("fuzz-in-memory.zarf", 0, bytes, size, &file)) != 0) return;
  ReadAll(file);
  // The last input byte picks the flush mode, so that every mode is tried.
  const uint32_t mode = size != 0 ? data[size - 1] % 4 : ZRF_FLUSH_ALL;
  if (AppendAndReadBack(file, mode)) ReadAll(file);
  zrfFuzzExpect(ZRF_FUZZ_CALL(ZrfFileClose_NT(file)) == 0, "an in-memory file closes");
}

}  // namespace zrfFuzz
