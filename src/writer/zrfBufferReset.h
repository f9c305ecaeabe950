#pragma once

class zrfHandle;

// Drops from a handle's view every object that has nothing left to write
// (their ids lapse; the lowest free one is reused first), clears every
// selection mark and the per-segment table of contents bits, and lets go
// of the interleaved block. Objects that still hold values towards their
// minimum buffer size, or other pending changes, stay as they are, unless
// their values can no longer be written (another handle wrote the channel
// with another type).
void zrfBufferReset(zrfHandle& handle);
