/*
 * Copies a byte string into a malloc block and sets the caller's pointer only once the block is
 * filled.
 */
#include "base/zrfHandOut.h"

#include <cstdlib>
#include <cstring>

#include "base/zrfThrow.h"

void zrfHandOutBytes(const std::string& bytes, char** out) {
  char* block = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (block == nullptr) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  std::memcpy(block, bytes.data(), bytes.size());
  block[bytes.size()] = '\0';
  *out = block;
}
