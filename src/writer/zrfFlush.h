#pragma once

#include <cstdint>

class zrfHandle;

// How a flush treats the file once the segment is written.
enum class zrfRawFollows { No, Yes };

// Writes one segment from what the handle holds pending and hands what it
// wrote over to the file model; then resets the handle's buffer.
//  - `mode` is a ZRF_FLUSH_... value: ZRF_FLUSH_NORMAL holds back channels
//    below their minimum buffer size, the others write every channel;
//    ZRF_FLUSH_ALL_TO_DISK and _ALT then patch the last segment's next
//    segment offset and force both files to disk (ZRF_ERR_WRITE_FAILED on failure).
//  - `aligned` pads a new segment's metadata so that its raw data starts on
//    a 4096-byte boundary (extendable storage always does).
//  - with raw data following (written directly afterwards) the segment is
//    marked as holding raw data even when the handle gave none.
// A handle out of write mode writes nothing. A flush through a read-only
// handle fails with ZRF_ERR_READ_ONLY when the API flags ask for it. Afterwards the
// handle leaves write mode, unless it is the file's advanced handle or it
// still holds values it is collecting towards a minimum buffer size. On a
// failed write the pending data stays pending.
void zrfFlush(zrfHandle& handle, uint32_t mode, bool aligned, zrfRawFollows rawFollows = zrfRawFollows::No);
