#pragma once

#include <cstdint>

class zrfFile;
class zrfHandle;

// The format version of the segments a file holds, or of the segments it
// will receive while it has none.
uint32_t zrfVersionOf(const zrfFile& file);

// Switches a handle into write mode once it may write: a read-only handle
// fails with ZRF_ERR_READ_ONLY, a handle other than the file's advanced one on a file
// that has one with ZRF_ERR_ADVANCED_HANDLE, a file whose last segment is incomplete with
// ZRF_ERR_INCOMPLETE_SEGMENT, an in-memory file that refuses writes with ZRF_ERR_IN_MEMORY_READ_ONLY. Nothing
// changes on failure.
void zrfEnterWriteMode(zrfHandle& handle);

// Storage that lays raw data out on 4096-byte boundaries (extendable
// handles). Closing such a file does not patch its last segment, so the
// writer keeps it patched after every write.
bool zrfIsAligningStorage(const zrfFile& file);

// True when another handle of the same file is in write mode.
bool zrfOtherHandleWriting(const zrfHandle& handle);

// True when another handle of the same file holds renames not yet written.
bool zrfOtherHandleHasRenames(const zrfHandle& handle);

// True when the handle still holds something a flush would write: an
// object that is not clean, or an interleaved block.
bool zrfHasPendingChanges(const zrfHandle& handle);

// A segment is interleaved (declared layouts and one block) or holds values
// appended channel by channel, never both: the block would be read with the
// appended channels' indexes in its list. Raw data of one kind while the
// handle holds some of the other fails with ZRF_ERR_SGMT_STATE, changing nothing.
void zrfCheckInterleavedAllowed(const zrfHandle& handle);
void zrfCheckAppendAllowed(const zrfHandle& handle);
