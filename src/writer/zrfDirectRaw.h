#pragma once

#include <cstdint>

class zrfHandle;

// Appends caller buffers (as many as the data handle's buffer count says)
// at the end of the data file in one multi-buffer write and returns the
// bytes written. They become the next chunk of the last segment: every
// channel of that segment gains a chunk of the written length, so that
// readers of the open file see it; a length other than the chunk length
// already recorded fails with -2505.
//
// Fails with -2530 while this or another handle of the file is in write
// mode, with the write-mode preconditions (-2522, -2539, -68018, -68022),
// with 1 for null arrays, with -2548 when the storage cannot write several
// buffers at once, and with 4 when no segment was written since the file
// was loaded (there is none for the bytes to continue).
uint64_t zrfWriteDirectRaw(zrfHandle& handle, const void* const* buffers, const uint64_t* lengths,
                           uint32_t flag);
