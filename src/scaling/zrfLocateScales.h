#pragma once

#include <cstdint>

class zrfObj;

// Where an object's scaling information is: `count` scales described by the
// properties of `holder`. Without a holder the object has no scales.
struct zrfScaleInfo {
  uint32_t count = 0;
  const zrfObj* holder = nullptr;

  bool Found() const { return holder != nullptr; }
};

// The object's own scales; failing those (none, or just an "AdvancedAPI"
// marker) its group's, judged the same way; failing those the file
// object's, when it has any. Groups and the file object are looked up in
// the object's handle view first, then in the file model. A channel whose
// file data cannot be scaled has none.
zrfScaleInfo zrfLocateScales(const zrfObj& obj);
