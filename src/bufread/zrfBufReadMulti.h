#pragma once

#include <cstdint>

class zrfHandle;

// Reads up to `count` values from value `first` on of the handle's
// selected channels into `destinations` (one entry per channel with
// values, in view order; see zrfLoadRawDataForAllChannels). Channels of
// acquisition-device raw data are decoded one by one instead, one entry per
// selected object.
//
// Fails with ZRF_ERR_WRITE_PENDING while the handle writes (when the API flags ask for it)
// and with ZRF_ERR_MIXED_RAW_DATA when the selected channels mix device raw data with
// ordinary data; otherwise as the reads it runs.
void zrfBufReadMulti(zrfHandle& handle, void* const* destinations, uint64_t first, uint64_t count);
