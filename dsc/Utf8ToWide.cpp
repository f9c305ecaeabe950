#include "dsc/Utf8ToWide.h"

#include <cstddef>

#include "dsc/Exception.h"
#include "dsc/SafeInteger.h"

static_assert(sizeof(wchar_t) == 4, "wide strings hold one 32-bit unit per code point");

namespace kx {
namespace dsc {

namespace {

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Validates the sequence that starts at p and returns its length in bytes;
// stores its value too unless `value` is null. Never looks at end or beyond.
size_t decodeSequence(const uint8_t* p, const uint8_t* end, uint32_t* value) {
  const uint8_t lead = p[0];
  if (lead < 0x80) {
    if (value != nullptr) *value = lead;
    return 1;
  }

  size_t length;
  uint32_t leadBits;
  uint8_t minSecond = 0x80;  // Raised for the one lead byte of each length that admits over-long forms.
  if (lead < 0xC2) {
    KX_DSC_THROW(InvalidSequence);  // stray continuation byte, or over-long 0xC0/0xC1
  } else if (lead < 0xE0) {
    length = 2;
    leadBits = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    length = 3;
    leadBits = lead & 0x0Fu;
    if (lead == 0xE0) minSecond = 0xA0;
  } else if (lead < 0xF8) {
    length = 4;
    leadBits = lead & 0x07u;
    if (lead == 0xF0) minSecond = 0x90;
  } else if (lead < 0xFC) {
    length = 5;
    leadBits = lead & 0x03u;
    if (lead == 0xF8) minSecond = 0x88;
  } else if (lead < 0xFE) {
    length = 6;
    leadBits = lead & 0x01u;
    if (lead == 0xFC) minSecond = 0x84;
  } else {
    KX_DSC_THROW(InvalidSequence);
  }

  if (static_cast<size_t>(end - p) < length) KX_DSC_THROW(InvalidSequence);
  if (p[1] < minSecond) KX_DSC_THROW(InvalidSequence);

  uint32_t v = leadBits;
  for (size_t i = 1; i < length; ++i) {
    if (!isContinuation(p[i])) KX_DSC_THROW(InvalidSequence);
    v = (v << 6) | (p[i] & 0x3Fu);
  }
  if (value != nullptr) *value = v;
  return length;
}

}  // namespace

std::unique_ptr<wchar_t[]> Utf8ToWide(const char* text, uint64_t length) {
  if (text == nullptr) {
    std::unique_ptr<wchar_t[]> empty(new wchar_t[1]);
    empty[0] = 0;
    return empty;
  }

  const uint8_t* const begin = reinterpret_cast<const uint8_t*>(text);
  const uint8_t* const end = begin + length;

  uint64_t count = 0;
  for (const uint8_t* p = begin; p < end; p += decodeSequence(p, end, nullptr)) ++count;

  const uint64_t units = SafeIncrement(count);
  SafeMultiply(units, sizeof(wchar_t));
  std::unique_ptr<wchar_t[]> wide(new wchar_t[units]);

  // Decoded again in store mode rather than trusting the first pass, so that
  // the output can never be overrun.
  const uint8_t* p = begin;
  uint64_t written = 0;
  while (p < end && written < count) {
    uint32_t v = 0;
    p += decodeSequence(p, end, &v);
    wide[written++] = static_cast<wchar_t>(v);
  }
  if (p != end) KX_DSC_THROW(BufferOverflow);

  wide[written] = 0;
  return wide;
}

}  // namespace dsc
}  // namespace kx
