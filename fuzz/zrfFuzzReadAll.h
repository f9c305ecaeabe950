#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "base/zrfException.h"
#include "fuzz/zrfFuzzCheck.h"
#include "zarf.h"

// Reads everything an application could ask of an open handle: every
// object the file holds, every property, the values of every channel
// (directly and through the buffered reading interface), the name lists
// and a walk with the group iterator. Results are not checked against
// anything: the point is that every call returns a specific code, reads
// inside its buffers and frees what it hands out.

namespace zrfFuzz {

// Values read per channel and call; enough to cross chunk and index ends of
// small files without letting a huge count from the input cost time.
constexpr uint64_t kValueLimit = 300;
// No delivered value is wider than a timestamp or a complex double.
constexpr uint64_t kWidestValue = 16;
// Objects looked at per handle; a file can name millions cheaply.
constexpr uint64_t kObjectLimit = 200;

inline void FreeHanded(void* p) { ZrfMemFree_NT(&p); }

inline void FreeStringArray(char** strings, uint64_t count) {
  if (strings == nullptr) return;
  for (uint64_t i = 0; i < count; ++i) FreeHanded(strings[i]);
  FreeHanded(strings);
}

inline void ReadProperties(uint64_t file, uint64_t object) {
  uint64_t count = 0;
  if (ZRF_FUZZ_CALL(ZrfObjGetPropCnt_NT(&count, file, object)) != 0) return;
  // One id past the end checks the refusal.
  for (uint64_t id = 0; id <= count && id < kObjectLimit; ++id) {
    char* name = nullptr;
    uint32_t type = 0;
    const int32_t rc = ZRF_FUZZ_CALL(ZrfPropGetInfoU_NT(&name, &type, file, object, id));
    if (rc == 0) {
      uint64_t again = ZRF_PROP_NONE;
      ZRF_FUZZ_CALL(ZrfPropGetIdByNameU_NT(name, &again, file, object));
      ZRF_FUZZ_CALL(ZrfFilePropGetIdByNameU_NT(name, &again, file, object));
    }
    FreeHanded(name);
    if (rc != 0) continue;
    if (type == ZRF_TYPE_STRING) {
      char* text = nullptr;
      ZRF_FUZZ_CALL(ZrfPropGetU_NT(&text, file, object, id));
      FreeHanded(text);
    } else {
      alignas(16) uint8_t value[kWidestValue * 2] = {};
      ZRF_FUZZ_CALL(ZrfPropGetU_NT(value, file, object, id));
    }
  }
}

// The delivered type of a channel, which builds its scaler chain. A raw
// scale that finds no entry of its number in the device index is refused
// with the generic code by design, so this one call tells the library's
// own exception from any other.
inline int32_t RawType(uint64_t file, uint64_t object, uint32_t* type) {
  try {
    ZrfObjRawGetType(type, file, object);
    return 0;
  } catch (const zrfException& e) {
    return e.code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz: ZrfObjRawGetType let out %s\n", e.what());
    std::abort();
  }
}

inline void ReadStrings(uint64_t file, uint64_t object, uint64_t first) {
  char** strings = nullptr;
  uint32_t* lengths = nullptr;
  uint64_t count = kValueLimit;
  if (ZRF_FUZZ_CALL(ZrfObjRawGetStringU_NT(&strings, &lengths, first, &count, file, object, 1)) == 0) {
    FreeStringArray(strings, count);
    FreeHanded(lengths);
  }
}

inline void ReadChannel(uint64_t file, uint64_t object) {
  uint64_t total = 0, size = 0, indexes = 0;
  ZRF_FUZZ_CALL(ZrfObjRawGetCntAll_NT(&total, file, object));
  ZRF_FUZZ_CALL(ZrfObjRawGetSizeAll_NT(&size, file, object));
  ZRF_FUZZ_CALL(ZrfObjGetIdxCnt_NT(&indexes, file, object));
  uint32_t type = 0;
  if (RawType(file, object, &type) != 0 || type == ZRF_TYPE_VOID) return;
  // From the start, from the middle and from the last value.
  const uint64_t starts[] = {0, total / 2, total == 0 ? 0 : total - 1};
  for (uint64_t first : starts) {
    uint64_t count = kValueLimit;
    ZRF_FUZZ_CALL(ZrfObjRawGetCnt_NT(&count, first, 1, file, object));
    if (type == ZRF_TYPE_STRING) {
      ReadStrings(file, object, first);
      continue;
    }
    std::vector<uint8_t> values(kValueLimit * kWidestValue);
    count = kValueLimit;
    ZRF_FUZZ_CALL(ZrfObjRawGet_NT(values.data(), first, &count, file, object, 1));
    zrfFuzzExpect(count <= kValueLimit, "a raw read delivers no more than asked for");
  }
}

// Every object of the handle's buffer, as a buffered read selected them.
inline std::vector<uint64_t> SelectedObjects(uint64_t file) {
  std::vector<uint64_t> ids;
  uint64_t id = ZRF_OBJ_NONE;
  if (ZRF_FUZZ_CALL(ZrfFileBufGetFirstObjId_NT(&id, file)) != 0) return ids;
  while (id != ZRF_OBJ_NONE && ids.size() < kObjectLimit) {
    ids.push_back(id);
    uint64_t next = ZRF_OBJ_NONE;
    if (ZRF_FUZZ_CALL(ZrfFileBufGetNextObjId_NT(&next, file, id)) != 0) break;
    zrfFuzzExpect(next == ZRF_OBJ_NONE || next > id, "the walk over selected objects moves forward");
    id = next;
  }
  return ids;
}

inline void ReadNameLists(uint64_t file) {
  char** names = nullptr;
  uint64_t count = 0;
  if (ZRF_FUZZ_CALL(ZrfFileBufListGroupNamesU_NT(&names, &count, file)) == 0) FreeStringArray(names, count);
  names = nullptr;
  count = 0;
  if (ZRF_FUZZ_CALL(ZrfFileBufListChannelNamesU_NT(&names, &count, file)) == 0) FreeStringArray(names, count);
}

// Reads every selected channel's first values in one buffered read. Each
// destination holds the widest value for every value asked for.
inline void ReadMulti(uint64_t file, const std::vector<uint64_t>& selected, uint64_t first) {
  constexpr uint64_t kCount = 64;
  std::vector<std::vector<uint8_t>> buffers(selected.size(), std::vector<uint8_t>(kCount * kWidestValue));
  std::vector<void*> destinations;
  for (auto& b : buffers) destinations.push_back(b.data());
  if (destinations.empty()) return;
  ZRF_FUZZ_CALL(ZrfFileBufReadMulti_NT(destinations.data(), 0, first, kCount, file));
}

// True when a selected channel holds strings: a buffered read copies their
// chunks' bytes, whose size the file decides, so those are read one by one.
inline bool HoldsStrings(uint64_t file, const std::vector<uint64_t>& selected) {
  for (uint64_t id : selected) {
    uint32_t type = 0;
    if (RawType(file, id, &type) == 0 && type == ZRF_TYPE_STRING) return true;
  }
  return false;
}

// The group iterator, one group per read, until it reports the last group.
inline void WalkGroups(uint64_t file) {
  if (ZRF_FUZZ_CALL(ZrfFileBufIteratorSetU_NT(ZRF_ITERATOR_BY_GROUP, nullptr, file)) != 0) return;
  for (uint64_t step = 0; step < kObjectLimit; ++step) {
    char* group = nullptr;
    const int32_t rc = ZRF_FUZZ_CALL(ZrfFileBufIteratorGroupPathGetU_NT(&group, file));
    FreeHanded(group);
    uint32_t status = 0;
    if (rc != 0 || ZRF_FUZZ_CALL(ZrfFileBufRead_NT(ZRF_READ_CHANNELS_ONLY, &status, file)) != 0) break;
    if (status & ZRF_READ_STATUS_LAST_GROUP) break;
  }
  ZRF_FUZZ_CALL(ZrfFileBufIteratorSetU_NT(ZRF_ITERATOR_NONE, nullptr, file));
}

// The file model's own view: ids of the file's objects and their paths.
inline void ReadFileObjects(uint64_t file) {
  uint64_t count = 0;
  if (ZRF_FUZZ_CALL(ZrfFileGetObjCnt_NT(&count, file)) != 0) return;
  for (uint64_t id = 0; id < count + 2 && id < kObjectLimit; ++id) {
    char* path = nullptr;
    if (ZRF_FUZZ_CALL(ZrfFileGetObjPathU_NT(&path, file, id)) == 0) {
      uint64_t again = ZRF_OBJ_NONE;
      ZRF_FUZZ_CALL(ZrfFileGetObjIdFromPathU_NT(path, file, &again));
      zrfBool skipped = 0;
      ZRF_FUZZ_CALL(ZrfFileIsSubObjSkippedU_NT(path, &skipped, file));
    }
    FreeHanded(path);
  }
}

inline void ReadAll(uint64_t file) {
  uint32_t version = 0;
  ZRF_FUZZ_CALL(ZrfFileVersionGetById_NT(&version, file));
  ReadFileObjects(file);
  ZrfFileIsFragmented_NT(file);

  uint32_t status = 0;
  if (ZRF_FUZZ_CALL(ZrfFileBufRead_NT(0, &status, file)) != 0) return;
  const std::vector<uint64_t> selected = SelectedObjects(file);
  uint64_t selectedCount = 0;
  ZRF_FUZZ_CALL(ZrfFileBufGetObjCnt_NT(&selectedCount, file));
  for (uint64_t id : selected) {
    char* path = nullptr;
    if (ZRF_FUZZ_CALL(ZrfFileBufGetObjPathU_NT(&path, file, id)) == 0) {
      // A path from the file may hold zero bytes, which cut the text that
      // asks for it; whatever is found must have the path asked for.
      uint64_t again = ZRF_OBJ_NONE;
      ZRF_FUZZ_CALL(ZrfFileBufGetObjIdFromPathU_NT(path, file, &again));
      if (again != ZRF_OBJ_NONE && again != id) {
        char* found = nullptr;
        ZRF_FUZZ_CALL(ZrfFileBufGetObjPathU_NT(&found, file, again));
        zrfFuzzExpect(found != nullptr && std::strcmp(found, path) == 0, "a path finds the object of that path");
        FreeHanded(found);
      }
    }
    FreeHanded(path);
    uint32_t level = 0;
    ZRF_FUZZ_CALL(ZrfObjGetType_NT(&level, file, id));
    ReadProperties(file, id);
    if (level == ZRF_OBJ_LEVEL_CHANNEL) ReadChannel(file, id);
  }
  ReadNameLists(file);
  if (selected.size() < kObjectLimit && !HoldsStrings(file, selected)) {
    ReadMulti(file, selected, 0);
    ReadMulti(file, selected, 5);
  }
  WalkGroups(file);
  ZRF_FUZZ_CALL(ZrfFileBufClear_NT(file));
}

}  // namespace zrfFuzz
