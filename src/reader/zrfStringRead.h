#pragma once

#include <cstdint>

class zrfObj;
class zrfHandle;

// Reads string values of the handle object `obj` of `handle`, from value
// `first` on: the file's strings, then pending ones. *count holds the limit
// on entry and the number delivered on return.
//
// Hands out through *strings an array of malloc'ed strings and, when
// `lengths` is given, through *lengths an array of their byte lengths; the
// caller frees each string and both arrays. `narrow` strings are in the
// locale's encoding and zero-terminated; UTF-8 strings are zero-terminated
// only when no lengths are asked for. On failure nothing is handed out.
//
// Without `fromFile` nothing is read and *count stays as given. Fails with
// ZRF_ERR_INVALID_ARGUMENT for null `strings` or `count`, ZRF_ERR_NOT_STRING for an index of another type
// than strings, ZRF_ERR_READ_FAILED for an offset table that does not fit its block.
void zrfReadStrings(zrfHandle& handle, zrfObj& obj, char*** strings, uint32_t** lengths, uint64_t first,
                    uint64_t* count, bool fromFile, bool narrow);
