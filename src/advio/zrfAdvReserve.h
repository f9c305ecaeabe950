#pragma once

#include <cstdint>

class zrfHandle;

// Pre-allocates the data file of a handle's file: up to `size` bytes
// (`absolute`) or `size` bytes past the space reserved so far. A handle in
// write mode reserves 4096 bytes more, room for the padding of the segment
// it is about to write. Only extendable disk storage reserves anything;
// other storage does nothing. Fails with ZRF_ERR_READ_ONLY_FS (errno-translated) when the
// space cannot be reserved. Space that is not written is given back when
// the file is closed.
void zrfAdvReserve(zrfHandle& handle, uint64_t size, bool absolute);

// Sets how many buffers the next multi-buffer write of raw data takes, on
// storage that writes several buffers at once; other storage does nothing.
void zrfAdvSetBufferCount(zrfHandle& handle, uint32_t count);
