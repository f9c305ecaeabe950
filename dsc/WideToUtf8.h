#pragma once

#include <memory>

namespace kx {
namespace dsc {

// Encodes a 0-terminated wide string as UTF-8 (one- to six-byte forms).
// A unit of 0x80000000 or more cannot be encoded and becomes "?". A null
// text gives an empty string.
// Raises OutOfRange when the result size overflows, BufferOverflow when the
// encoding pass disagrees with the counting pass.
std::unique_ptr<char[]> WideToUtf8(const wchar_t* text);

}  // namespace dsc
}  // namespace kx
