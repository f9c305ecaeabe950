#pragma once

#include <cstdint>

class zrfHandle;

// Reads exactly `length` bytes of the data file from the handle's read
// position into `buffer` and moves the position past them.
//
// Fails with ZRF_ERR_WRITE_PENDING when the handle is in write mode and the API flags ask
// reads to wait for pending writes, with ZRF_ERR_INVALID_ARGUMENT for a null buffer, and with
// ZRF_ERR_READ_FAILED when fewer bytes than asked lie between the position and the end
// of the data file's running length (reserved space is no data) or the
// read comes back short; the position stays where it was then.
void zrfAdvDirectRead(zrfHandle& handle, void* buffer, uint64_t length);

// The bytes from the read position to the end of the data file's running
// length (0 when the position lies beyond it).
uint64_t zrfAdvReadBufSize(const zrfHandle& handle);
