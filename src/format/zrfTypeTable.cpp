/*
 * Answers questions about data type codes from one constant table: whether a type is accepted, how
 * large a value is and which full code a short one stands for. The lookups go through Find or scan
 * kTypes in order, and zrfFullTypes exposes the same codes in the same order. Being listed does
 * not mean being accepted, since an entry can carry a rejection code and still have a size.
 */
#include "format/zrfTypeTable.h"

#include "base/zrfThrow.h"

namespace {

struct TypeEntry {
  zrfDataType code;
  uint32_t size;
  int32_t rejection;  // 0 when accepted
};

constexpr TypeEntry kTypes[zrfFullTypeCount] = {
    {zrfTypeVoid, 0, 0},
    {zrfTypeI8, 1, 0},
    {zrfTypeI16, 2, 0},
    {zrfTypeI32, 4, 0},
    {zrfTypeI64, 8, 0},
    {zrfTypeU8, 1, 0},
    {zrfTypeU16, 2, 0},
    {zrfTypeU32, 4, 0},
    {zrfTypeU64, 8, 0},
    {zrfTypeF32, 4, 0},
    {zrfTypeF64, 8, 0},
    {zrfTypeF80, 10, ZRF_ERR_EXTENDED_FLOAT},
    {zrfTypeF32Unit, 4, 0},
    {zrfTypeF64Unit, 8, 0},
    {zrfTypeF80Unit, 10, ZRF_ERR_EXTENDED_FLOAT},
    {zrfTypeString, 4, 0},
    {zrfTypeBool, 1, 0},
    {zrfTypeTimestamp, 16, 0},
    {zrfTypeRaw8, 8, 0},
    {zrfTypeVorexRaw, 0, 0},
    {zrfTypeComplex64, 8, 0},
    {zrfTypeComplex128, 16, 0},
};

const TypeEntry* Find(zrfDataType code) {
  for (const TypeEntry& e : kTypes) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

}  // namespace

// Each code is taken from kTypes so that the two lists cannot disagree; a new entry needs a new
// element here and a higher zrfFullTypeCount.
const zrfDataType zrfFullTypes[zrfFullTypeCount] = {
    kTypes[0].code,  kTypes[1].code,  kTypes[2].code,  kTypes[3].code,  kTypes[4].code,
    kTypes[5].code,  kTypes[6].code,  kTypes[7].code,  kTypes[8].code,  kTypes[9].code,
    kTypes[10].code, kTypes[11].code, kTypes[12].code, kTypes[13].code, kTypes[14].code,
    kTypes[15].code, kTypes[16].code, kTypes[17].code, kTypes[18].code, kTypes[19].code,
    kTypes[20].code, kTypes[21].code,
};

bool zrfCheckType(zrfDataType type, bool raise) {
  const TypeEntry* e = Find(type);
  int32_t code = e ? e->rejection : ZRF_ERR_UNKNOWN_TYPE;
  if (code == 0) return true;
  if (raise) zrfRaise(code);
  return false;
}

uint32_t zrfTypeSize(zrfDataType type) {
  // The table goes first because its sizes need not match the upper bits: zrfTypeVorexRaw has size
  // 0, but the shift would give 65535.
  if (const TypeEntry* e = Find(type)) return e->size;
  // For example, an unlisted 0x20005 gives 2 bytes.
  if (type >= 0x10000u) return type >> 16;
  zrfRaise(ZRF_ERR_UNKNOWN_TYPE);
}

bool zrfFindFullType(zrfDataType code, zrfDataType* full) {
  if (Find(code)) {
    *full = code;
    return true;
  }
  if (code >= 0x10000u) return false;
  for (const TypeEntry& e : kTypes) {
    // Short code 0x0C resolves to 0x8000C this way; on failure *full stays as it was.
    if ((e.code & 0xFFFFu) == code) {
      *full = e.code;
      return true;
    }
  }
  return false;
}
