#pragma once

#include <cstdint>

class zrfFile;
class zrfIdx;
class zrfObj;

// True when the values of a channel whose last index is `idx` are decoded
// from acquisition-device raw data: device raw data itself, or typed
// format-changing data.
bool zrfIsVorexRead(const zrfIdx& idx);

// Reads of more raw bytes than this go chunk by chunk through a buffer of
// one chunk, when every index of the channel has the same chunk layout.
constexpr uint64_t zrfVorexChunkModeBytes = 104857600;

// Reads up to `count` decoded device values from value `first` on into
// `out` and returns how many it delivered. `channel` carries the scaler
// tree (a handle's object), `written` the indexes of the data in the file
// (its twin); the other form takes them from a handle's object and its
// twin, or from a file object alone. Holds lockA of the file throughout.
//
// While chunk additions are signalled (zrfFile::vorexChunksSignalled) that
// many chunks of values per channel stay unread, and asking for more
// fails with ZRF_ERR_READ_FAILED; otherwise the count is cut to the values there are.
// Every call clears the signal. The file's raw read buffer grows to what a
// read needs (2 when it cannot), and is never shrunk. A null `out` fails
// with ZRF_ERR_INVALID_ARGUMENT; a device raw channel whose last index is not a device index
// fails with ZRF_ERR_NOT_SUPPORTED. Decoding fails as zrfGetVorexData does.
uint64_t zrfReadVorexData(zrfFile& file, const zrfObj& channel, const zrfObj& written, void* out, uint64_t first,
                          uint64_t count);
uint64_t zrfReadVorexData(zrfFile& file, const zrfObj& channel, void* out, uint64_t first, uint64_t count);
