#pragma once

#include <cstdint>
#include <optional>

#include "format/zrfDataType.h"

class zrfObj;

// The raw type code (kRawType... of the format-changing leaves) that holds
// values of a channel data type: integers and floats of either code, uint8
// for booleans, the string code for strings; nothing for any other type.
std::optional<uint32_t> zrfRawTypeCodeOf(zrfDataType type);

// The data type of a channel's raw values: that of the handle object's
// first raw data index, else that of its twin's first index; 0 without
// any index.
zrfDataType zrfChannelDataType(const zrfObj& obj);
