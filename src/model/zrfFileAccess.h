#pragma once

#include "io/zrfAdvisoryLock.h"

// Who else uses the file: the advanced handle of this process, and writers
// and maintenance in other processes.
struct zrfFileAccess {
  bool hasAdvancedHandle = false;  // one handle was opened with ZRF_OPEN_FLAG_ADVANCED
  bool advancedOpened = false;     // some handle was opened so since loading
  // Held shared while the file is open for writing, so that maintenance in
  // any process leaves it alone (see zrfFile::HoldWriterLock).
  zrfAdvisoryLock writerLock;
  // Loaded read-only while a writer (in another process) held the data
  // file's lock: its last segment may still be on its way to the disk.
  bool growing = false;
};
