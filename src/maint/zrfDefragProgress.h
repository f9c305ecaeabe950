#pragma once

#include <cstdint>
#include <string>

#include "maint/zrfPtrValMap.h"
#include "base/zrfMutex.h"

// The process-wide progress of running rewrites (defragmentation, data
// deletion), by source path exactly as the caller gave it (UTF-8). Another
// thread may read it at any time. Nothing is recorded or reported while the
// switch is off; turning it off keeps what was recorded.
class zrfDefragProgress {
 public:
  static zrfDefragProgress& Instance();

  void SetSwitch(uint32_t value);
  bool IsOn();

  // A rewrite of `path` starts: the path enters with 0.0. An entry left by
  // a failed rewrite keeps its value; one left finished and never read
  // starts again at 0.0, so that it cannot be taken for this rewrite's end.
  void Begin(const std::string& path);
  // Adds to the progress. Until Finish the value stays below the range that
  // reports a finished rewrite, whatever the additions sum to.
  void Add(const std::string& path, double delta);
  // The rewrite of `path` is complete: its progress becomes 1.0.
  void Finish(const std::string& path);

  // Stores the progress of `path` (0.0 when unknown) and returns true; a
  // finished rewrite is reported once and then forgotten. False, storing
  // nothing, while the switch is off.
  bool Read(const std::string& path, double* out);

 private:
  zrfDefragProgress() = default;

  zrfMutex mutex_;  // the maintenance mutex
  uint32_t switch_ = 0;
  zrfPtrValMap<std::string, double> values_;
};
