// Writes a channel with the scaling information each input describes and
// reads its scaled values back.
#include "fuzz/zrfFuzzScaledRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zrfFuzz::ScaledRead(data, size);
  return 0;
}
