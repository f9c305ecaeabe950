/*
 * Turns a type code and a cursor position into a property object that owns its name and value. The
 * exported function only wraps the type switch to translate allocation failures. Numeric, time and
 * complex types go through one template that hands the cursor to the property's constructor,
 * strings are read first and then wrapped, and everything else ends as a placeholder without a
 * value.
 */
#include "model/zrfPropFactory.h"

#include <new>

#include "base/zrfThrow.h"
#include "model/zrfProp.h"
#include "model/zrfPropString.h"
#include "model/zrfPropUnknown.h"
#include "format/zrfTypeTable.h"

namespace {

// The name comes by reference and is moved out here, so a caller must not use it afterwards.
template <typename T, zrfDataType Code>
std::unique_ptr<zrfPropAbs> Make(std::string& name, zrfCursor& cursor, bool swap) {
  return std::make_unique<zrfProp<T, Code>>(std::move(name), cursor, swap);
}

std::unique_ptr<zrfPropAbs> Create(std::string& name, zrfDataType type, zrfCursor& cursor,
                                   bool fromFile, bool swap) {
  switch (type) {
    case zrfTypeI8: return Make<signed char, zrfTypeI8>(name, cursor, swap);
    case zrfTypeI16: return Make<short, zrfTypeI16>(name, cursor, swap);
    case zrfTypeI32: return Make<int, zrfTypeI32>(name, cursor, swap);
    case zrfTypeI64: return Make<long long, zrfTypeI64>(name, cursor, swap);
    case zrfTypeU8: return Make<unsigned char, zrfTypeU8>(name, cursor, swap);
    case zrfTypeU16: return Make<unsigned short, zrfTypeU16>(name, cursor, swap);
    case zrfTypeU32: return Make<unsigned int, zrfTypeU32>(name, cursor, swap);
    case zrfTypeU64: return Make<unsigned long long, zrfTypeU64>(name, cursor, swap);
    case zrfTypeF32: return Make<float, zrfTypeF32>(name, cursor, swap);
    case zrfTypeF64: return Make<double, zrfTypeF64>(name, cursor, swap);
    case zrfTypeBool: return Make<bool, zrfTypeBool>(name, cursor, swap);
    case zrfTypeTimestamp: return Make<zrfTime, zrfTypeTimestamp>(name, cursor, swap);
    case zrfTypeComplex64: return Make<cmplx64, zrfTypeComplex64>(name, cursor, swap);
    case zrfTypeComplex128: return Make<cmplx128, zrfTypeComplex128>(name, cursor, swap);
    case zrfTypeString: {
      // Reading comes before construction, so a failed read leaves no half-built property.
      std::string value = zrfPropString::Read(cursor, fromFile, swap);
      return std::make_unique<zrfPropString>(std::move(name), std::move(value));
    }
    default:
      // The skip comes first: a type without a size fails here, before a placeholder is made.
      cursor.skip(zrfTypeSize(type));
      return std::make_unique<zrfPropUnknown>(std::move(name), type);
  }
}

}  // namespace

std::unique_ptr<zrfPropAbs> zrfCreateProp(std::string name, zrfDataType type, zrfCursor& cursor,
                                          bool fromFile, bool swap) {
  try {
    // Only bad_alloc is translated; other exceptions pass through unchanged. The name is a
    // by-value parameter, so a failure while the caller copies it happens outside this try.
    return Create(name, type, cursor, fromFile, swap);
  } catch (const std::bad_alloc&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  }
}
