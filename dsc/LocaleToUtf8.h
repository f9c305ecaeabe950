#pragma once

#include <memory>

namespace kx {
namespace dsc {

// Converts a 0-terminated string in the current locale's character set into
// UTF-8, for strings received from a narrow-text caller. Bytes the locale
// rejects become "?". A null text gives an empty string.
// Raises zrfException ZRF_ERR_TOO_LARGE (without a log entry) when the
// length plus terminator exceeds the conversion's 31-bit limit; else as
// NarrowToWide and WideToUtf8.
std::unique_ptr<char[]> LocaleToUtf8(const char* narrow);

}  // namespace dsc
}  // namespace kx
