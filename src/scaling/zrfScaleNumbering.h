#pragma once

#include <cstdint>

#include "format/zrfDataType.h"

class zrfObj;
class zrfHandle;

// Whether values of the type can be scaled: any type the library accepts
// except strings, booleans, timestamps, the extended-precision types and
// the complex types.
bool zrfAdmitsScaling(zrfDataType type);

// Whether the twin of the object holds raw data whose type cannot be
// scaled: such a channel has no scales whatever its properties say.
bool zrfFileDataRefusesScaling(const zrfObj& obj);

// Allocates the number of a new scale of an object of `handle`:
// marks the object "unscaled" and raises its KX_Number_Of_Scales by one.
// A channel whose file data cannot be scaled fails with ZRF_ERR_NOT_SCALABLE after the
// handle's data has been flushed; an object holding scaled values fails
// with ZRF_ERR_ALREADY_SCALED; a count that would pass 0xFFFFFFFF fails with ZRF_ERR_TOO_LARGE.
uint32_t zrfNewScaleNumber(zrfHandle& handle, zrfObj& obj);
