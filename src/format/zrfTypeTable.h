#pragma once

#include <cstddef>
#include <cstdint>

#include "format/zrfDataType.h"

// Data type codes the core refers to by name.
constexpr zrfDataType zrfTypeVoid = 0;
constexpr zrfDataType zrfTypeI8 = 1;
constexpr zrfDataType zrfTypeI16 = 2;
constexpr zrfDataType zrfTypeI32 = 3;
constexpr zrfDataType zrfTypeI64 = 4;
constexpr zrfDataType zrfTypeU8 = 5;
constexpr zrfDataType zrfTypeU16 = 6;
constexpr zrfDataType zrfTypeU32 = 7;
constexpr zrfDataType zrfTypeU64 = 8;
constexpr zrfDataType zrfTypeF32 = 9;
constexpr zrfDataType zrfTypeF64 = 10;
constexpr zrfDataType zrfTypeF80 = 11;
constexpr zrfDataType zrfTypeF32Unit = 25;
constexpr zrfDataType zrfTypeF64Unit = 26;
constexpr zrfDataType zrfTypeF80Unit = 27;
constexpr zrfDataType zrfTypeString = 32;
constexpr zrfDataType zrfTypeBool = 33;
constexpr zrfDataType zrfTypeTimestamp = 68;
constexpr zrfDataType zrfTypeRaw8 = 79;
constexpr zrfDataType zrfTypeVorexRaw = 0xFFFFFFFFu;
constexpr zrfDataType zrfTypeComplex64 = 0x8000Cu;
constexpr zrfDataType zrfTypeComplex128 = 0x10000Du;

// The known codes in table order; the order decides which entry a short
// code resolves to in zrfFindFullType.
constexpr size_t zrfFullTypeCount = 22;
extern const zrfDataType zrfFullTypes[zrfFullTypeCount];

// True when the library accepts the type for values. When `raise` is set a
// rejected code fails instead: ZRF_ERR_EXTENDED_FLOAT for the extended-precision types,
// ZRF_ERR_UNKNOWN_TYPE for everything else.
bool zrfCheckType(zrfDataType type, bool raise);

// Bytes of one value on disk (for strings: one length entry). Codes of
// 0x10000 and more outside the table carry their size in the upper 16 bits;
// any other unknown code fails with ZRF_ERR_UNKNOWN_TYPE.
uint32_t zrfTypeSize(zrfDataType type);

// Resolves a code to its full table code: the code itself when it is in the
// table, else, for codes below 0x10000, the first entry whose lower 16 bits
// equal it. False when there is none.
bool zrfFindFullType(zrfDataType code, zrfDataType* full);
