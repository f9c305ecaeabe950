/*
 * Copies a view byte for byte, embedded zeros included, and appends the terminator.
 */
#include "core/zrfMallocString.h"

#include <cstdlib>
#include <cstring>

#include "api/zrfThrow.h"

char* zrfMallocString(std::string_view text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (!out) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  // An empty view may carry a null pointer, which memcpy must not be given.
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return out;
}
