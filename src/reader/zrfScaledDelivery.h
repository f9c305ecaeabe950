#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "format/zrfDataType.h"

class zrfObj;

// The data type the readers deliver for an object whose raw values are of
// `rawType` (not 0): with scaling information, the scaled output type of
// its scaler tree, which is built here on first use; rawType for an
// object without scales, or one holding already scaled values (unless it
// is device raw data).
zrfDataType zrfDeliveredType(zrfObj& obj, zrfDataType rawType);

// Replaces `count` raw values just read into `values` by the samples of
// the object's scaler tree, once a tree is built (see zrfDeliveredType);
// `values` must then hold count samples of the scaled output type (8 bytes
// each for doubles). Objects without a tree, holding scaled values, or of
// typed format-changing data keep their raw values. `work` is a scratch
// buffer that only grows (the calling thread's own without one). More than
// 0xFFFFFFFF values fail with ZRF_ERR_TOO_LARGE.
void zrfDeliverScaled(zrfObj& obj, void* values, uint64_t count, std::vector<uint8_t>& work);
void zrfDeliverScaled(zrfObj& obj, void* values, uint64_t count);

// Puts up to `count` raw values, from value `first` on, into `buffer` and
// returns how many it put there.
using zrfRawReader = std::function<uint64_t(void* buffer, uint64_t first, uint64_t count)>;

// Reads up to `count` values from `first` on through `readRaw` into `out`
// and returns how many it delivered, scaled as zrfDeliverScaled scales
// them. Raw values of `rawWidth` bytes that are scaled are read block by
// block into the calling thread's work buffer and scaled from there into
// `out`, which then only needs room for the scaled samples.
uint64_t zrfReadScaled(zrfObj& obj, void* out, uint64_t first, uint64_t count, uint32_t rawWidth,
                       const zrfRawReader& readRaw);
