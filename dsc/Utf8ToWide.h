#pragma once

#include <cstdint>
#include <memory>

namespace kx {
namespace dsc {

// Decodes `length` bytes of UTF-8 (one- to six-byte forms, values up to
// 0x7FFFFFFF) into a 0-terminated wide string, one code point per unit.
// A zero byte inside the length decodes to a 0 unit like any other
// character. A null text gives an empty string.
// Raises InvalidSequence for malformed, over-long or truncated sequences,
// OutOfRange when the result size overflows, BufferOverflow when the
// decoding pass disagrees with the counting pass.
std::unique_ptr<wchar_t[]> Utf8ToWide(const char* text, uint64_t length);

}  // namespace dsc
}  // namespace kx
