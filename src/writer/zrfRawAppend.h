#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/zrfDataType.h"

class zrfObj;

// Appends `count` values of `type` (count times the type's width bytes) to
// a write-side object's pending raw data. The first call after a segment
// creates the pending index (data type, dimension 1, count values) through
// the index-list rule, which refuses another type or dimension than the
// twin's (ZRF_ERR_TYPE_MISMATCH, ZRF_ERR_DIMENSION_MISMATCH); later calls add to that index's value count and
// take its data type. Fails with ZRF_ERR_NEEDS_4713 when the object's or its twin's
// index is a format-changing device index with scaler records, with ZRF_ERR_NOT_STRING
// for strings (they have their own append), ZRF_ERR_TOO_LARGE when the sizes overflow
// and ZRF_ERR_OUT_OF_MEMORY when the pending buffer cannot grow. Nothing changes on failure.
void zrfAppendRaw(zrfObj& obj, zrfDataType type, uint64_t count, const void* values);

// Appends strings (UTF-8) to a string channel's pending block: their end
// offsets in the file's byte order continue the pending ones, their
// characters follow the pending characters. The index gets type 32, the
// value count and the block's total size. Failures as zrfAppendRaw, and
// ZRF_ERR_TOO_LARGE when the characters exceed 2^32 - 1 bytes.
void zrfAppendStrings(zrfObj& obj, const std::vector<std::string>& strings, bool bigEndian);

// Grows a pending buffer to exactly `size` bytes, copying the old contents;
// 2 when the memory is not there.
void zrfGrowPending(std::vector<uint8_t>& pending, uint64_t size);

// Appends `length` bytes to a pending buffer; its capacity at least
// doubles when it runs out. ZRF_ERR_TOO_LARGE when the size overflows, ZRF_ERR_OUT_OF_MEMORY when the
// memory is not there; the buffer is then unchanged.
void zrfAppendPending(std::vector<uint8_t>& pending, const void* bytes, uint64_t length);
