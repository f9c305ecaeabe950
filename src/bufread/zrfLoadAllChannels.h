#pragma once

#include <cstdint>
#include <vector>

class zrfObj;
class zrfHandle;

// What a multi-read delivered to one channel.
struct zrfChannelDelivery {
  zrfObj* channel = nullptr;
  void* destination = nullptr;
  uint64_t values = 0;
};

// Reads up to `count` values from value `first` on of every selected
// channel of the handle's view, in one pass over the file: the channels'
// reads are ordered by file position and reads that touch are merged into
// one seek and one read. Values come from the file first, then from the
// channel's pending values. Channels with values take the destinations in
// view order; a channel with nothing to deliver takes none.
//
// Fails with ZRF_ERR_INVALID_ARGUMENT for a missing destination, ZRF_ERR_EXTENDED_FLOAT /
// ZRF_ERR_UNKNOWN_TYPE / ZRF_ERR_MULTIDIMENSIONAL for a channel whose data type or dimension cannot
// be read, ZRF_ERR_READ_FAILED when a run lies beyond the data file or the read fails, ZRF_ERR_OUT_OF_MEMORY
// when the batch buffer is not there.
std::vector<zrfChannelDelivery> zrfLoadRawDataForAllChannels(zrfHandle& handle, void* const* destinations,
                                                             uint64_t first, uint64_t count);
