/*
 * Carries out one scale creation on an object of an open file. The constructor locks the file,
 * resolves handle and object and rejects a null result pointer. Begin must then run before the
 * setters, because it draws the number that Name puts into every property name. Each setter ends
 * in zrfSetScaleProp with the type tag of its value, and Finish stores the number for the caller.
 */
#include "api/zrfScaleCreation.h"

#include "base/zrfThrow.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfObj.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "registry/zrfHandleRegistry.h"
#include "scaling/zrfScaleNumbering.h"
#include "scaling/zrfScaleProps.h"

namespace {

zrfHandle& WritableHandle(uint64_t file) {
  zrfHandle& handle = *zrfRegistry().Find(file);
  zrfEnterWriteMode(handle);
  return handle;
}

}  // namespace

// Members initialise in the order the header declares them, so the lock is held before the handle
// is looked up and the object is resolved through that handle.
zrfScaleCreation::zrfScaleCreation(uint64_t file, uint64_t object, uint64_t* outScale)
    : guard_(file), handle_(WritableHandle(file)), obj_(handle_.view.objects.ById(object)), out_(outScale) {
  Require(outScale != nullptr);
}

void zrfScaleCreation::Require(bool ok) const {
  if (!ok) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
}

// The number has to be drawn first: Name reads number_, which is still 0 until then.
void zrfScaleCreation::Begin(const char* scaleType) {
  number_ = zrfNewScaleNumber(handle_, obj_);
  zrfSetScaleString(obj_, Name(zrfScaleTypeParam), scaleType);
}

std::string zrfScaleCreation::Name(const std::string& param) const {
  return zrfScalePropName(number_, param);
}

void zrfScaleCreation::SetDouble(const std::string& param, double value) {
  zrfSetScaleProp(obj_, Name(param), zrfTypeF64, &value);
}

void zrfScaleCreation::SetUInt32(const std::string& param, uint32_t value) {
  zrfSetScaleProp(obj_, Name(param), zrfTypeU32, &value);
}

void zrfScaleCreation::Double(const char* name, double value) { SetDouble(name, value); }

void zrfScaleCreation::Int32(const char* name, int32_t value) {
  zrfSetScaleProp(obj_, Name(name), zrfTypeI32, &value);
}

void zrfScaleCreation::UInt32(const char* name, uint32_t value) { SetUInt32(name, value); }

void zrfScaleCreation::UInt64(const char* name, uint64_t value) {
  zrfSetScaleProp(obj_, Name(name), zrfTypeU64, &value);
}

void zrfScaleCreation::Bool(const char* name, bool value) {
  zrfSetScaleProp(obj_, Name(name), zrfTypeBool, &value);
}

void zrfScaleCreation::Source(const char* name, uint64_t source) {
  SetUInt32(name, static_cast<uint32_t>(source));
}

// With a count of 0 just the size property is written and `values` is never read, so it may be
// null.
void zrfScaleCreation::DoubleArray(const char* name, const double* values, uint32_t count) {
  SetUInt32(zrfArraySizeName(name), count);
  for (uint32_t i = 0; i < count; ++i) SetDouble(zrfArrayItemName(name, i), values[i]);
}

void zrfScaleCreation::DoubleRows(const char* name, const double* const* rows, const uint32_t* lengths,
                                  uint32_t rowCount, bool pairs) {
  // For pairs a row length counts pairs, not doubles: length 3 reads elements 0 to 5 of the row.
  SetUInt32(zrfArraySizeName(name), rowCount);
  for (uint32_t i = 0; i < rowCount; ++i) {
    const std::string row = zrfArrayItemName(name, i);
    SetUInt32(zrfArraySizeName(row), lengths[i]);
    for (uint32_t j = 0; j < lengths[i]; ++j) {
      const std::string item = zrfArrayItemName(row, j);
      if (pairs) {
        // Widening j first keeps the index from wrapping in 32 bits once j reaches 2^31.
        SetDouble(zrfArrayItemName(item, 0), rows[i][2 * uint64_t(j)]);
        SetDouble(zrfArrayItemName(item, 1), rows[i][2 * uint64_t(j) + 1]);
      } else {
        SetDouble(item, rows[i][j]);
      }
    }
  }
}

// The caller's variable is written here and nowhere earlier, so a creation that fails before this
// leaves it unchanged.
void zrfScaleCreation::Finish() { *out_ = number_; }
