// Opens each input as a data file with the index file split from it.
#include "fuzz/zrfFuzzDataIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zrfFuzz::DataIndex(data, size);
  return 0;
}
