#pragma once

#include <iconv.h>

#include <cstddef>

namespace kx {
namespace dsc {

// An open iconv conversion descriptor, closed with the object. The empty
// character-set name stands for the character set of the current locale.
class IConv {
 public:
  // Raises InvalidLocale when iconv does not know one of the names.
  IConv(const char* toCode, const char* fromCode);
  ~IConv();

  IConv(const IConv&) = delete;
  IConv& operator=(const IConv&) = delete;

  // Converts inBytes bytes from `in` into at most outRoom bytes at `out` and
  // returns the number of bytes produced. Wherever iconv stops while input
  // and room are left (a rejected character, an incomplete sequence, no room
  // for one character), `replacement` is stored and `inSkip` input bytes are
  // skipped. Output that does not fit is cut off without error. The final
  // shift-state reset is not made.
  size_t convertReplacing(const char* in, size_t inBytes, char* out, size_t outRoom,
                          size_t inSkip, const void* replacement, size_t replacementSize);

 private:
  iconv_t cd_;
};

}  // namespace dsc
}  // namespace kx
