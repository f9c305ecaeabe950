#pragma once

#include <cstdint>
#include <memory>

namespace kx {
namespace dsc {

// Converts narrow text in the character set `charset` ("" for the current
// locale's) into a 0-terminated wide string. The input ends at its first
// zero byte or after `maximum` bytes, whichever comes first; a maximum of 0
// or less (or a null text) gives an empty string. Every byte the character
// set rejects becomes "?".
// Raises InvalidLocale for an unknown character set, OutOfRange when the
// result size overflows.
std::unique_ptr<wchar_t[]> NarrowToWide(const char* text, int32_t maximum, const char* charset);

}  // namespace dsc
}  // namespace kx
