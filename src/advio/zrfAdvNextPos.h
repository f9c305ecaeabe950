#pragma once

#include <cstdint>

class zrfHandle;

// Where the next direct read (or, `forWriting`, write) of the handle goes.
//  - origin 0 (ZRF_SEEK_SAMPLE): `offset` is a value number of the channel,
//    0 or more (else 1);
//  - origin 2 (ZRF_SEEK_FROM_END): `offset` counts back from the end of the
//    channel's values, 0 or less (else 1; reaching back before the first
//    value is 1 as well);
//  - any other origin: a byte offset given to the data file's seek with
//    that origin.
// Only values already in the file count (zrfSamplePosition). A position
// beyond the data file's running length fails with ZRF_ERR_BAD_POSITION; a channel id of all
// ones with ZRF_ERR_OBJECT_NOT_FOUND, an unknown one with ZRF_ERR_INVALID_OBJECT, a channel whose
// last index has two or more dimensions with ZRF_ERR_MULTIDIMENSIONAL. Setting the write position
// ends the raw data follow-up of the last segment.
void zrfAdvSetNextPos(zrfHandle& handle, int64_t offset, uint32_t origin, bool forWriting,
                      uint64_t channelId);
