#pragma once

#include <cstdint>

class zrfFile;

// The state of one handle: its view of the file and what it has not yet
// written.
class zrfSgmt {
 public:
  explicit zrfSgmt(zrfFile* f) : file(f) {}
  virtual ~zrfSgmt() = default;
  zrfSgmt(const zrfSgmt&) = delete;
  zrfSgmt& operator=(const zrfSgmt&) = delete;

  zrfFile* file;
  // How often this handle holds file locks B and C through ZrfFileLock; a
  // close releases what is still held.
  uint32_t lockBCount = 0;
  uint32_t lockCCount = 0;
};
