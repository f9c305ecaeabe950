#pragma once

#include <cstdint>

class zrfHandle;

// Appends caller buffers (as many as the data handle's buffer count says)
// at the end of the data file in one multi-buffer write and returns the
// bytes written. They become the next chunk of the last segment: every
// channel of that segment gains a chunk of the written length, so that
// readers of the open file see it; a length other than the chunk length
// already recorded fails with ZRF_ERR_WRITE_FAILED.
//
// Fails with ZRF_ERR_WRITE_PENDING while this or another handle of the file is in write
// mode, with the write-mode preconditions (ZRF_ERR_READ_ONLY, ZRF_ERR_ADVANCED_HANDLE,
// ZRF_ERR_INCOMPLETE_SEGMENT, ZRF_ERR_IN_MEMORY_READ_ONLY), with ZRF_ERR_INVALID_ARGUMENT for null arrays,
// with ZRF_ERR_ADV_STORAGE when the storage cannot write several buffers at once, and with 4 when no segment
// was written since the file was loaded (there is none for the bytes to continue).
uint64_t zrfWriteDirectRaw(zrfHandle& handle, const void* const* buffers, const uint64_t* lengths,
                           uint32_t flag);
