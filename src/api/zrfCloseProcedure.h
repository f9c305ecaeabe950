#pragma once

#include <cstdint>

class zrfFileLockGuard;

// Closes a handle whose lock `guard` holds: the handle leaves the registry
// and its file, its explicit file locks are released and its state, with
// whatever it has not flushed, is destroyed; its binding to the path lock is
// dropped. The last handle of a file also takes the file out of the file
// map, finishes it (last segment patched, both files forced to disk and
// closed, files left empty removed) and destroys it. Fails with ZRF_ERR_BAD_HANDLE for a
// handle that is not open, and with ZRF_ERR_WRITE_FAILED / ZRF_ERR_CLOSE_FAILED when finishing the file
// fails (the handle is closed and the file destroyed all the same).
void zrfCloseProcedure(uint64_t handle, zrfFileLockGuard& guard);
