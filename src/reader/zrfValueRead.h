#pragma once

#include <cstdint>

#include "format/zrfDataType.h"

class zrfObj;
class zrfHandle;

// Reads values of the handle object `obj` of `handle` into `out`, from value
// `first` on; *count holds the limit on entry and the number delivered on
// return (left alone when the call fails before reading).
//  - Without `fromFile` only pending values are read; a first beyond them
//    fails with ZRF_ERR_INVALID_ARGUMENT.
//  - With it the file's values are read, followed by pending values when
//    `withPending` is set.
// Null `out` or `count` fail with ZRF_ERR_INVALID_ARGUMENT; see the readers' failure codes for
// types, dimensions and unknown paths.
void zrfReadValues(zrfHandle& handle, zrfObj& obj, void* out, uint64_t first, uint64_t* count, bool fromFile,
                   bool withPending);

// Whether zrfReadValues of the handle object only reads what is loaded, so
// that such reads may run side by side under the file's shared lock: not
// when a scaler tree is built for it (scalers may keep state from one call
// to the next), nor for device raw data (read through the file's one device
// read buffer).
bool zrfReadsOnlyLoadedState(const zrfHandle& handle, const zrfObj& obj);

// The data type the value readers deliver for the handle object: that of
// its first index, else that of its twin's first index (0 without either),
// or the scaled output type of a scaled channel.
zrfDataType zrfRawTypeOf(zrfObj& obj);
