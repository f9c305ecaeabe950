/*
 * Builds the names of scale properties and reads or sets them on an object. Lookups try the
 * bracketed name, then its underscore form, first on the object and then on the twin of an object
 * created through the interface. The count, the type and the scaled flag follow this same split
 * between handle and file, whereas the setters write to the object itself.
 */
#include "scaling/zrfScaleProps.h"

#include <algorithm>

#include "model/zrfObj.h"
#include "model/zrfPropNumeric.h"
#include "model/zrfPropString.h"
#include "format/zrfTypeTable.h"
#include "scaling/zrfScaleTypes.h"

namespace {

// Numbers above 0x7FFFFFFF come out negative, so 0xFFFFFFFF is printed as "-1". Readers and
// writers must share this form to find the same property.
std::string Signed(uint32_t n) { return std::to_string(static_cast<int32_t>(n)); }

const zrfPropAbs* FindOn(const zrfObj& obj, const std::string& name, const std::string& underscore) {
  uint64_t pos = obj.FindProp(name);
  // The second search is skipped when the name has no brackets, as both forms are then equal.
  if (pos == zrfObj::npos && underscore != name) pos = obj.FindProp(underscore);
  return pos == zrfObj::npos ? nullptr : &obj.PropAt(pos);
}

// An object created through the interface holds only what its handle set;
// the rest of what the file states about it is its twin's. An object a
// buffered read took in holds the file's properties it was given.
const zrfObj* Complement(const zrfObj& obj) { return obj.created ? obj.twin : nullptr; }

bool IsNumeric(zrfDataType type) {
  return (type >= zrfTypeI8 && type <= zrfTypeF64) || type == zrfTypeF32Unit || type == zrfTypeF64Unit;
}

}  // namespace

std::string zrfScalePropName(uint32_t scale, std::string_view param) {
  std::string name = "KX_Scale[";
  name += Signed(scale);
  name += "]_";
  name += param;
  return name;
}

std::string zrfArraySizeName(std::string_view name) { return std::string(name) + "_Size"; }

std::string zrfArrayItemName(std::string_view name, uint32_t index) {
  return std::string(name) + "[" + Signed(index) + "]";
}

std::string zrfUnderscoreForm(std::string name) {
  // "KX_Scale[0]_Linear_Slope" becomes "KX_Scale_0__Linear_Slope", with two underscores after the
  // number.
  std::replace(name.begin(), name.end(), '[', '_');
  std::replace(name.begin(), name.end(), ']', '_');
  return name;
}

const zrfPropAbs* zrfFindScaleProp(const zrfObj& obj, const std::string& name) {
  const std::string underscore = zrfUnderscoreForm(name);
  // Either form on the object wins over both forms on the twin, so a value set through the handle
  // hides the one in the file.
  if (const zrfPropAbs* own = FindOn(obj, name, underscore)) return own;
  const zrfObj* twin = Complement(obj);
  return twin != nullptr ? FindOn(*twin, name, underscore) : nullptr;
}

uint64_t zrfScalePropBound(const zrfObj& obj) {
  const zrfObj* twin = Complement(obj);
  // A name present on both objects is counted twice, which is harmless for an upper bound.
  return obj.PropCount() + (twin != nullptr ? twin->PropCount() : 0);
}

uint32_t zrfScaleCount(const zrfObj& obj, bool strict) {
  const zrfPropAbs* count = zrfFindScaleProp(obj, zrfNumberOfScalesProp);
  if (count == nullptr) return 0;
  if (!IsNumeric(count->GetType()) && !strict) return 0;
  return zrfPropAsU32(*count);
}

uint32_t zrfStoredScaleType(const zrfObj& obj, uint32_t scale) {
  const auto* type =
      dynamic_cast<const zrfPropString*>(zrfFindScaleProp(obj, zrfScalePropName(scale, zrfScaleTypeParam)));
  // The cast gives null both for a missing property and for one that is not a string.
  return type != nullptr ? zrfScaleTypeCodeOf(type->Value()) : zrfScaleUnknown;
}

void zrfSetScaleProp(zrfObj& obj, const std::string& name, zrfDataType type, const void* value) {
  zrfCursor cursor(value, zrfTypeSize(type));
  obj.SetProp(name, type, cursor);
}

void zrfSetScaleString(zrfObj& obj, const std::string& name, const std::string& value) {
  // The extra byte takes in the terminating zero.
  zrfCursor cursor(value.c_str(), value.size() + 1);
  obj.SetProp(name, zrfTypeString, cursor);
}

bool zrfHoldsScaledValues(const zrfObj& obj) {
  const zrfObj* twin = Complement(obj);
  // Once the object has a status of its own, its own flag decides, even if the twin still holds
  // scaled values.
  if (obj.FindProp(zrfScalingStatusProp) != zrfObj::npos || twin == nullptr) return obj.scaled;
  return twin->scaled;
}
