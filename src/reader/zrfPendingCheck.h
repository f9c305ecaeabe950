#pragma once

class zrfHandle;

// Reads through the file fail with ZRF_ERR_WRITE_PENDING while the handle's buffer is in
// write mode, when the caller asked for that with the API flags.
void zrfCheckNoPendingWrite(const zrfHandle& handle);
