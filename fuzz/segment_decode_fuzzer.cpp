// Decodes each input as one segment: lead-in, metadata and chunk layout.
#include "fuzz/zrfFuzzSegmentDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zrfFuzz::SegmentDecode(data, size);
  return 0;
}
