#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/zrfAdvCursor.h"
#include "model/zrfBufReadState.h"
#include "model/zrfWriteView.h"

class zrfFile;

// The state of one handle: how it was opened, its write-side view of the
// file's objects, its buffered-read state and its direct-I/O cursor.
class zrfHandle {
 public:
  explicit zrfHandle(zrfFile* f) : file(f) {}
  virtual ~zrfHandle() = default;
  zrfHandle(const zrfHandle&) = delete;
  zrfHandle& operator=(const zrfHandle&) = delete;

  zrfFile* file;

  // ---- How the handle was opened.
  bool advanced = false;  // opened with ZRF_OPEN_FLAG_ADVANCED: the file's advanced handle
  bool readOnly = false;  // opened with ZRF_OPEN_MODE_READ_ONLY

  // How often this handle holds file locks B and C through ZrfFileLock; a
  // close releases what is still held.
  uint32_t lockBCount = 0;
  uint32_t lockCCount = 0;

  // The library-wide API flags as they were when the entry point looked this
  // handle up: the registry copies them in on every lookup, so that the
  // layers below read them here and never ask the registry. Atomic: a lookup
  // may run while another thread works on the handle.
  std::atomic<uint32_t> apiFlags{0};
  bool HasApiFlag(uint32_t flag) const { return (apiFlags.load(std::memory_order_relaxed) & flag) != 0; }

  // ---- What the handle has set but not written, its buffered-read state
  // and its direct-I/O cursor.
  zrfWriteView view;
  zrfBufReadState bufRead;
  zrfAdvCursor advio;
};
