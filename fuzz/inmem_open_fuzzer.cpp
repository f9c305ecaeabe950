// Opens each input as a file held in memory and reads all of it.
#include "fuzz/zrfFuzzInMemOpen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zrfFuzz::InMemOpen(data, size);
  return 0;
}
