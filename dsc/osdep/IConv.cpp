/*
 * Owns one iconv descriptor and converts in a loop that resumes after each stop, with iconv itself
 * advancing the positions and remaining counts.
 */
#include "dsc/osdep/IConv.h"

#include <cstring>

#include "dsc/Exception.h"

namespace kx {
namespace dsc {

namespace {
const iconv_t kInvalidDescriptor = reinterpret_cast<iconv_t>(-1);
}

IConv::IConv(const char* toCode, const char* fromCode) : cd_(iconv_open(toCode, fromCode)) {
  // The destructor does not run after a throw here, so an invalid descriptor is never closed.
  if (cd_ == kInvalidDescriptor) KX_DSC_THROW(InvalidLocale);
}

IConv::~IConv() { iconv_close(cd_); }

size_t IConv::convertReplacing(const char* in, size_t inBytes, char* out, size_t outRoom,
                               size_t inSkip, const void* replacement, size_t replacementSize) {
  // iconv's prototype takes a non-const input pointer but never writes through it.
  char* inPos = const_cast<char*>(in);
  char* outPos = out;
  size_t inLeft = inBytes;
  size_t outLeft = outRoom;

  while (inLeft > 0 && outLeft > 0) {
    // A failed call has still moved past what it converted, so the replacement lands right at the
    // stop.
    if (iconv(cd_, &inPos, &inLeft, &outPos, &outLeft) != static_cast<size_t>(-1)) continue;
    // Keeps the unsigned counts from wrapping: 2 bytes left with a skip of 4 end the loop.
    if (inLeft < inSkip || outLeft < replacementSize) break;
    std::memcpy(outPos, replacement, replacementSize);
    outPos += replacementSize;
    outLeft -= replacementSize;
    inPos += inSkip;
    inLeft -= inSkip;
  }
  return static_cast<size_t>(outPos - out);
}

}  // namespace dsc
}  // namespace kx
