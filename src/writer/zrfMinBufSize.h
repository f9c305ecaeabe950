#pragma once

#include <cstdint>

class zrfFile;
class zrfObj;

// The minimum buffer size that applies to a file-model object: its own
// value, else its group's (for a channel), else the file object's; 0 when
// none of them has one.
uint64_t zrfEffectiveMinBufSize(const zrfFile& file, const zrfObj& modelObj);

// Sets the own minimum buffer size of a file-model object. Values set on the
// file object or a group are counted per file; once the count has reached
// 0xFFFFFFFE further such calls fail with ZRF_ERR_NOT_SUPPORTED.
void zrfSetMinBufSize(zrfFile& file, zrfObj& modelObj, uint64_t size);
