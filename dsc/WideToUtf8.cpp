/*
 * Encodes in two passes over the same text: the first adds up the encoded lengths, the second
 * writes into a buffer of that size plus a terminator. Both take their lengths from one function,
 * so the passes agree as long as the text does not change between them.
 */
#include "dsc/WideToUtf8.h"

#include <cstddef>
#include <cstdint>

#include "dsc/Exception.h"
#include "dsc/SafeInteger.h"

namespace kx {
namespace dsc {

namespace {

// Bytes needed for v, or 0 when v cannot be encoded.
size_t encodedLength(uint32_t v) {
  if (v <= 0x7Fu) return 1;
  if (v <= 0x7FFu) return 2;
  if (v <= 0xFFFFu) return 3;
  if (v <= 0x1FFFFFu) return 4;
  if (v <= 0x3FFFFFFu) return 5;
  if (v <= 0x7FFFFFFFu) return 6;
  return 0;
}

// Writes the encoding of v (encodable) at out. Returns the bytes written,
// or 0 when they would not fit before end.
size_t encodeUnit(uint32_t v, uint8_t* out, const uint8_t* end) {
  static const uint8_t leadMarks[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  const size_t length = encodedLength(v);
  if (static_cast<size_t>(end - out) < length) return 0;
  // Continuation bytes are filled from the last backwards, six bits each, which leaves the lead
  // byte's bits in v: 0x20AC gives 0xAC, then 0x82, then 0xE0 | 0x02 = 0xE2.
  for (size_t i = length - 1; i > 0; --i) {
    out[i] = static_cast<uint8_t>(0x80u | (v & 0x3Fu));
    v >>= 6;
  }
  out[0] = static_cast<uint8_t>(leadMarks[length] | v);
  return length;
}

}  // namespace

std::unique_ptr<char[]> WideToUtf8(const wchar_t* text) {
  if (text == nullptr) {
    std::unique_ptr<char[]> empty(new char[1]);
    empty[0] = '\0';
    return empty;
  }

  uint64_t total = 0;
  for (const wchar_t* w = text; *w != 0; ++w) {
    const size_t length = encodedLength(static_cast<uint32_t>(*w));
    // A unit that cannot be encoded counts as one byte, for its question mark.
    total += length == 0 ? 1 : length;
  }

  const uint64_t size = SafeIncrement(total);
  std::unique_ptr<char[]> utf8(new char[size]);

  uint8_t* const begin = reinterpret_cast<uint8_t*>(utf8.get());
  // Leaves out the terminator's byte, so the final zero still fits when the text fills the buffer.
  const uint8_t* const end = begin + total;
  uint8_t* out = begin;
  const wchar_t* w = text;
  for (; *w != 0 && out < end; ++w) {
    const uint32_t v = static_cast<uint32_t>(*w);
    if (encodedLength(v) == 0) {
      *out++ = '?';
      continue;
    }
    const size_t written = encodeUnit(v, out, end);
    if (written == 0) KX_DSC_THROW(BufferOverflow);
    out += written;
  }
  if (*w != 0) KX_DSC_THROW(BufferOverflow);

  *out = 0;
  return utf8;
}

}  // namespace dsc
}  // namespace kx
