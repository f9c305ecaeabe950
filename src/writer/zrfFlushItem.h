#pragma once

#include <cstdint>

class zrfObj;

// An object that a flush writes (one that is not held back), with its place
// in the handle's table.
struct zrfFlushItem {
  uint64_t place = 0;
  zrfObj* obj = nullptr;
  // The object has an index for this segment, so it belongs to the
  // segment's channel list.
  bool inList = false;
  // Without an index of its own, a channel of the last segment's list that
  // a block extends: its entry states the index it had, so that it keeps
  // its place in the list.
  bool keepsListPlace = false;
};
