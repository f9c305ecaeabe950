#pragma once

#include <cstdint>

class zrfFile;
class zrfIdx;
class zrfObj;

// True when the values of a channel whose last index is `idx` are decoded
// from acquisition-device raw data: device raw data itself, or typed
// format-changing data.
bool zrfIsVorexRead(const zrfIdx& idx);

// Reads up to `count` decoded device values from value `first` on into
// `out` and returns how many it delivered.
uint64_t zrfReadVorexData(zrfFile& file, const zrfObj& obj, void* out, uint64_t first, uint64_t count);
