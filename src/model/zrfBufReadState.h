#pragma once

#include <cstdint>
#include <memory>

#include "model/zrfFilter.h"
#include "model/zrfIterAbs.h"

// A handle's buffered-read state: what its reads take in and how they step
// through the file's groups.
struct zrfBufReadState {
  // Which of the file's objects buffered reads take in; empty: all.
  zrfFilter filter;
  // The group iterator: the active one, or the one parked by a
  // deactivation for the next activation; at most one of the two is set.
  std::unique_ptr<zrfIterAbs> iterator;
  std::unique_ptr<zrfIterAbs> parkedIterator;
  // A value kept for the caller (ZrfFileBufErrorSet / ZrfFileBufErrorGet).
  uint32_t errorSlot = 0;
  // A buffered read took in a channel of acquisition-device raw data.
  bool holdsVorexData = false;
};
