#pragma once

#include <memory>
#include <string>

#include "format/zrfCursor.h"
#include "format/zrfDataType.h"
#include "model/zrfPropAbs.h"

// Creates the property class of `type` with the value read at the cursor
// (strings as UpdateValue reads them: length-prefixed when `fromFile` is
// set, else zero-terminated; `swap` reverses the value's bytes). A type the
// library cannot hold becomes a zrfPropUnknown and the cursor moves past
// the value by the type's size, so a type without a size fails with ZRF_ERR_UNKNOWN_TYPE.
// Allocation failure: 2.
std::unique_ptr<zrfPropAbs> zrfCreateProp(std::string name, zrfDataType type, zrfCursor& cursor,
                                          bool fromFile = false, bool swap = false);
