/*
 * Maps channel data types to the raw type codes that format-changing leaves understand, and finds
 * which data type a channel's raw values have.
 */
#include "scaling/zrfRawTypeCode.h"

#include "format/zrfIdx.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "scaling/smcu/tInputFormatChangingScaler.h"

using namespace nZARF_22_3::nKXSMCU100;

std::optional<uint32_t> zrfRawTypeCodeOf(zrfDataType type) {
  switch (type) {
    case zrfTypeU8:
    // Booleans share the uint8 code, so they are read as one-byte integers.
    case zrfTypeBool: return kRawTypeUInt8;
    case zrfTypeI8: return kRawTypeInt8;
    case zrfTypeU16: return kRawTypeUInt16;
    case zrfTypeI16: return kRawTypeInt16;
    case zrfTypeU32: return kRawTypeUInt32;
    case zrfTypeI32: return kRawTypeInt32;
    case zrfTypeU64: return kRawTypeUInt64;
    case zrfTypeI64: return kRawTypeInt64;
    case zrfTypeF32:
    case zrfTypeF32Unit: return kRawTypeFloat;
    case zrfTypeF64:
    case zrfTypeF64Unit: return kRawTypeDouble;
    case zrfTypeString: return kRawTypeString;
    default: return std::nullopt;
  }
}

zrfDataType zrfChannelDataType(const zrfObj& obj) {
  zrfDataType type = obj.Indexes().empty() ? 0 : obj.Indexes().front()->dataType;
  // A first index whose data type is 0 counts like no index, so the twin is asked in both cases.
  if (type == 0 && obj.twin != nullptr && !obj.twin->Indexes().empty()) {
    type = obj.twin->Indexes().front()->dataType;
  }
  return type;
}
