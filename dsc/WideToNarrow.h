#pragma once

#include <memory>

namespace kx {
namespace dsc {

// Converts a 0-terminated wide string into narrow text in the character
// set `charset` ("" for the current locale's). Every character the
// character set cannot represent becomes "?". A null text gives an empty
// string.
// Raises InvalidLocale for an unknown character set, OutOfRange when the
// result size overflows.
std::unique_ptr<char[]> WideToNarrow(const wchar_t* text, const char* charset);

}  // namespace dsc
}  // namespace kx
