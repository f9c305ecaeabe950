#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/zrfFuzzCheck.h"
#include "fuzz/zrfFuzzReadAll.h"
#include "zarf.h"

namespace zrfFuzz {

// What a reader gets from each channel of a file: the delivered type, the
// value count and the bytes of the first values (strings: the texts).
struct zrfChannelValues {
  uint32_t type = 0;
  uint64_t count = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const zrfChannelValues& o) const {
    return type == o.type && count == o.count && bytes == o.bytes;
  }
};

using zrfSnapshot = std::map<std::string, zrfChannelValues>;

// The channels a buffered read takes up, by path. Channels whose values
// cannot be read are left out: only what a reader can see counts.
inline zrfSnapshot TakeSnapshot(uint64_t file) {
  zrfSnapshot snapshot;
  uint32_t status = 0;
  if (ZRF_FUZZ_CALL(ZrfFileBufRead_NT(0, &status, file)) != 0) return snapshot;
  for (uint64_t id : SelectedObjects(file)) {
    uint32_t level = 0;
    char* path = nullptr;
    if (ZRF_FUZZ_CALL(ZrfObjGetType_NT(&level, file, id)) != 0 || level != ZRF_OBJ_LEVEL_CHANNEL ||
        ZRF_FUZZ_CALL(ZrfFileBufGetObjPathU_NT(&path, file, id)) != 0) {
      continue;
    }
    const std::string key = path;
    FreeHanded(path);
    zrfChannelValues v;
    if (RawType(file, id, &v.type) != 0 || v.type == ZRF_TYPE_VOID) continue;
    v.count = kValueLimit;
    if (v.type == ZRF_TYPE_STRING) {
      char** strings = nullptr;
      uint32_t* lengths = nullptr;
      if (ZRF_FUZZ_CALL(ZrfObjRawGetStringU_NT(&strings, &lengths, 0, &v.count, file, id, 1)) != 0) continue;
      for (uint64_t i = 0; i < v.count; ++i) {
        v.bytes.insert(v.bytes.end(), strings[i], strings[i] + lengths[i]);
        v.bytes.push_back(0);
      }
      FreeStringArray(strings, v.count);
      FreeHanded(lengths);
    } else {
      std::vector<uint8_t> raw(kValueLimit * kWidestValue);
      if (ZRF_FUZZ_CALL(ZrfObjRawGet_NT(raw.data(), 0, &v.count, file, id, 1)) != 0) continue;
      uint32_t width = 0;
      zrfBool known = 0;
      if (ZrfGetLengthOfType_NT(v.type, &width, &known) != 0 || !known) continue;
      v.bytes.assign(raw.begin(), raw.begin() + static_cast<size_t>(v.count * width));
    }
    snapshot[key] = std::move(v);
  }
  return snapshot;
}

}  // namespace zrfFuzz
