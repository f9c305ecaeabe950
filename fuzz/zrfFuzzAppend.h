#pragma once

#include <cstdint>
#include <cstring>

#include "fuzz/zrfFuzzCheck.h"
#include "zarf.h"

namespace zrfFuzz {

// A path no seed uses, so that a channel of its own receives the values.
constexpr const char* kAppendedChannel = "/'fuzz appended'/'values'";

// The values appended, chosen to show any byte swapped or shifted.
constexpr double kAppendedValues[5] = {1.5, -2.25, 3e10, 0.0, 42.0};

// True when the handle's file holds exactly the appended values in the
// appended channel. Takes the channel into the handle with a buffered read.
inline bool HoldsAppendedValues(uint64_t file) {
  uint32_t status = 0;
  ZRF_FUZZ_CALL(ZrfFileBufRead_NT(0, &status, file));
  uint64_t id = ZRF_OBJ_NONE;
  ZRF_FUZZ_CALL(ZrfFileBufGetObjIdFromPathU_NT(kAppendedChannel, file, &id));
  if (id == ZRF_OBJ_NONE) return false;
  double back[8] = {};
  uint64_t count = 8;
  if (ZRF_FUZZ_CALL(ZrfObjRawGet_NT(back, 0, &count, file, id, 1)) != 0) return false;
  return count == 5 && std::memcmp(back, kAppendedValues, sizeof kAppendedValues) == 0;
}

// Appends a few values to a channel of its own in a loaded file, flushes
// them and reads them back. The loaded file may refuse writing (incomplete
// last segment, read-only) or the flush may fail, but what a flush reports
// as written must read back unchanged. Returns true when the values were
// written.
inline bool AppendAndReadBack(uint64_t file, uint32_t flushMode) {
  uint64_t existing = ZRF_OBJ_NONE;
  if (ZRF_FUZZ_CALL(ZrfFileGetObjIdFromPathU_NT(kAppendedChannel, file, &existing)) != 0) return false;
  // The damaged file may hold the path itself; its values are unknown.
  if (existing != ZRF_OBJ_NONE) return false;

  uint64_t channel = ZRF_OBJ_NONE;
  if (ZRF_FUZZ_CALL(ZrfObjCreateOrGetU_NT(kAppendedChannel, file, &channel)) != 0) return false;
  const int32_t set = ZRF_FUZZ_CALL(ZrfObjRawSet_NT(ZRF_TYPE_F64, 5, kAppendedValues, file, channel));
  if (set != 0 || ZRF_FUZZ_CALL(ZrfFileBufFlush_NT(flushMode, file)) != 0) {
    ZRF_FUZZ_CALL(ZrfFileBufClear_NT(file));
    return false;
  }
  zrfFuzzExpect(HoldsAppendedValues(file), "flushed values read back unchanged");
  ZRF_FUZZ_CALL(ZrfFileBufClear_NT(file));
  return true;
}

}  // namespace zrfFuzz
