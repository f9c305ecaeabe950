#pragma once

#include <cstdint>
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
// buffer that only grows. More than 0xFFFFFFFF values fail with -2511.
void zrfDeliverScaled(zrfObj& obj, void* values, uint64_t count, std::vector<uint8_t>& work);
void zrfDeliverScaled(zrfObj& obj, void* values, uint64_t count);
