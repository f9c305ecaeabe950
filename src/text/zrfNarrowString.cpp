#include "text/zrfNarrowString.h"

#include <cstdlib>
#include <cstring>

#include "base/zrfHandOut.h"
#include "base/zrfThrow.h"
#include "dsc/LocaleToUtf8.h"
#include "dsc/Utf8ToLocale.h"

zrfNarrowIn::zrfNarrowIn(const char* narrow) {
  if (narrow != nullptr) utf8_ = kx::dsc::LocaleToUtf8(narrow);
}

void zrfHandOutNarrow(const std::string& utf8, char** out) {
  if (out == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const std::unique_ptr<char[]> narrow = kx::dsc::Utf8ToLocale(utf8.c_str());

  // Copied straight from the conversion result, without a std::string in
  // between, so that an exhausted heap gives the library's own code.
  const size_t size = std::strlen(narrow.get()) + 1;
  char* block = static_cast<char*>(std::malloc(size));
  if (block == nullptr) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  std::memcpy(block, narrow.get(), size);
  *out = block;
}

void zrfHandOutUtf8(const std::string& utf8, char** out) {
  if (out == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfHandOutBytes(utf8, out);
}
