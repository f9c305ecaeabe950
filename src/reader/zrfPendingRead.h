#pragma once

#include <cstdint>

class zrfObj;

// Copies up to `count` of the handle object's pending values, from pending
// value `first` on, into `out` and returns how many it copied: none when
// first lies beyond them or the pending buffer is empty, and never more
// than the buffer holds.
uint64_t zrfCopyPending(const zrfObj& obj, void* out, uint64_t first, uint64_t count);

// Where pending values continue a run that starts at value `first` of the
// whole channel: the position after the values already in the file when
// first lies at or beyond them, else the first pending value.
uint64_t zrfPendingStart(const zrfObj& obj, uint64_t first);
