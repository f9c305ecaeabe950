#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/zrfDataType.h"

class zrfObj;
class zrfPropAbs;

// The scaling vocabulary: object-level property names and how the names of
// scale parameters are built.
constexpr char zrfNumberOfScalesProp[] = "KX_Number_Of_Scales";
constexpr char zrfScalingStatusProp[] = "KX_Scaling_Status";
constexpr char zrfUnscaled[] = "unscaled";
constexpr char zrfScaleTypeParam[] = "Scale_Type";

// An input source that names the channel's raw data instead of a scale.
constexpr uint32_t zrfRawInputSource = 0xFFFFFFFFu;

// "KX_Scale[n]_" + param, n printed as a signed 32-bit number.
std::string zrfScalePropName(uint32_t scale, std::string_view param);

// Names of array parameters, appended after KX_Scale[n]_: `name` + "_Size"
// for a count, `name` + "[i]" for element or row i (i printed as a signed
// 32-bit number). Further levels append to the element's name.
std::string zrfArraySizeName(std::string_view name);
std::string zrfArrayItemName(std::string_view name, uint32_t index);

// The name with every "[" and "]" replaced by "_": the second form under
// which a scale property is found.
std::string zrfUnderscoreForm(std::string name);

// The property of that name, or of its underscore form, on the object;
// failing both, for an object created through the interface (which holds
// only what its handle set), on its twin, which holds what the file
// states. Null when none exists.
const zrfPropAbs* zrfFindScaleProp(const zrfObj& obj, const std::string& name);

// Properties zrfFindScaleProp may find for the object: an upper bound for
// any count of properties that must all exist.
uint64_t zrfScalePropBound(const zrfObj& obj);

// The object's scale count: KX_Number_Of_Scales as a number, 0 when it is
// absent. A count stored as something other than a number fails with
// ZRF_ERR_NOT_CONVERTIBLE when `strict` is set and counts as 0 otherwise.
uint32_t zrfScaleCount(const zrfObj& obj, bool strict);

// The scale's type code (zrfScaleTypes.h) from its Scale_Type; 0 when it
// is absent or not a string.
uint32_t zrfStoredScaleType(const zrfObj& obj, uint32_t scale);

// Sets a property on the object as the interface does (replacing one of
// another type). `value` points at a value of the type's size.
void zrfSetScaleProp(zrfObj& obj, const std::string& name, zrfDataType type, const void* value);
void zrfSetScaleString(zrfObj& obj, const std::string& name, const std::string& value);

// Whether the object holds already scaled values: its own flag, or, for an
// object created through the interface that holds no "KX_Scaling_Status"
// itself, that of its twin.
bool zrfHoldsScaledValues(const zrfObj& obj);
