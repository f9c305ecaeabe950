#pragma once

#include <cstdint>

class zrfSgmt;

// Reads up to `count` values from value `first` on of the handle's
// selected channels into `destinations` (one entry per channel with
// values, in view order; see zrfLoadRawDataForAllChannels). Channels of
// acquisition-device raw data are decoded one by one instead, one entry per
// selected object.
//
// Fails with -2530 while the handle writes (when the API flags ask for it)
// and with -2540 when the selected channels mix device raw data with
// ordinary data; otherwise as the reads it runs.
void zrfBufReadMulti(zrfSgmt& buffer, void* const* destinations, uint64_t first, uint64_t count);
