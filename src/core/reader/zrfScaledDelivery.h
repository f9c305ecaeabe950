#pragma once

#include <cstdint>

#include "core/zrfDataType.h"

class zrfObj;

// Whether scaling information for the object exists.
bool zrfLocateScales(const zrfObj& obj);

// The data type the readers deliver for an object whose raw values are of
// `rawType` (not 0): the scaled output type when the object's values are
// scaled on reading, else rawType.
zrfDataType zrfDeliveredType(zrfObj& obj, zrfDataType rawType);

// Replaces `count` raw values just read into `values` by scaled values when
// the object's values are scaled on reading; otherwise leaves them.
void zrfDeliverScaled(zrfObj& obj, void* values, uint64_t count);
