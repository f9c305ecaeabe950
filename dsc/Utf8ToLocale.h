#pragma once

#include <memory>

namespace kx {
namespace dsc {

// Converts a 0-terminated UTF-8 string into the current locale's character
// set, for strings handed to a narrow-text caller and for paths handed to
// the operating system. Characters the locale cannot represent become "?".
// A null text gives an empty string.
// Raises zrfException ZRF_ERR_TOO_LARGE (without a log entry) when the
// length plus terminator exceeds 0xFFFFFFFF, before any conversion; else
// as Utf8ToWide and WideToNarrow.
std::unique_ptr<char[]> Utf8ToLocale(const char* utf8);

}  // namespace dsc
}  // namespace kx
