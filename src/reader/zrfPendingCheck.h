#pragma once

class zrfSgmt;

// Reads through the file fail with -2530 while the handle's buffer is in
// write mode, when the caller asked for that with the API flags.
void zrfCheckNoPendingWrite(const zrfSgmt& sgmt);
