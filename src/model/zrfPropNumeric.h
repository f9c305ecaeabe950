#pragma once

#include <cstdint>

#include "format/zrfDataType.h"

class zrfPropAbs;

// A property's value as a number. Integers are sign- or zero-extended to
// 64 bits and then cut to the requested width (low bits kept); floating
// values are truncated toward zero for integer results, values of 2^63 or
// more converting as unsigned for a 64-bit unsigned result. Out-of-range
// and NaN values saturate (NaN gives 0). Types 25 and 26 read as 9 and 10.
// Any other type fails with ZRF_ERR_NOT_CONVERTIBLE.
uint32_t zrfPropAsU32(const zrfPropAbs& prop);
int32_t zrfPropAsI32(const zrfPropAbs& prop);
uint64_t zrfPropAsU64(const zrfPropAbs& prop);
double zrfPropAsDouble(const zrfPropAbs& prop);

// Stores the value into `dest` as the requested type: 7 (uint32), 3
// (int32), 8 (uint64) or 10 (double); any other request fails with ZRF_ERR_NOT_CONVERTIBLE.
void zrfPropReadAs(const zrfPropAbs& prop, zrfDataType requested, void* dest);
