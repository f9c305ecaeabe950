#pragma once

#include <cstdint>

class zrfHandle;

// Writes `length` bytes straight into the data file at the handle's write
// position: where it was set explicitly, else at the end of the data file.
// The file's running length grows to cover them; readers of the open file
// see the new chunks of the segment the bytes continue (raw data
// follow-up); on aligning storage that segment's next segment offset is
// patched at once. The write position then moves past the bytes.
//
// Fails with ZRF_ERR_WRITE_PENDING while another handle of the file is in write mode, with
// the write-mode preconditions (ZRF_ERR_READ_ONLY, ZRF_ERR_ADVANCED_HANDLE,
// ZRF_ERR_INCOMPLETE_SEGMENT, ZRF_ERR_IN_MEMORY_READ_ONLY), with ZRF_ERR_INVALID_ARGUMENT for a
// null buffer, with ZRF_ERR_BAD_POSITION for bytes past the end of a file that has no segment
// written since it was loaded (they would belong to no segment), and with ZRF_ERR_WRITE_FAILED when
// the write fails. The handle leaves write mode again unless it still holds changes for its next
// flush.
void zrfAdvDirectWrite(zrfHandle& handle, const void* buffer, uint64_t length);
