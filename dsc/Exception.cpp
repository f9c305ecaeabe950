/*
 * Gives each text conversion failure a fixed message and a numeric status through virtual
 * functions, so a handler that catches the base class by reference still gets the derived class's
 * values. The messages are string literals and stay valid after the exception is destroyed.
 */
#include "dsc/Exception.h"

namespace kx {
namespace dsc {
namespace exception {

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return "unspecified exception"; }
// All bits set reads as -1 in a signed 32-bit integer.
int32_t Exception::status() const noexcept { return static_cast<int32_t>(0xFFFFFFFFu); }

const char* InvalidSequence::what() const noexcept { return "Invalid UTF8 encoding sequence"; }
int32_t InvalidSequence::status() const noexcept { return static_cast<int32_t>(0x8ABC7030u); }

const char* BufferOverflow::what() const noexcept { return "Buffer overflowed"; }
int32_t BufferOverflow::status() const noexcept { return static_cast<int32_t>(0x8ABC7017u); }

const char* OutOfRange::what() const noexcept { return "Out of range"; }
int32_t OutOfRange::status() const noexcept { return static_cast<int32_t>(0x8ABC7007u); }

const char* InvalidLocale::what() const noexcept { return "Invalid locale"; }
int32_t InvalidLocale::status() const noexcept { return static_cast<int32_t>(0x8ABC7024u); }

}  // namespace exception
}  // namespace dsc
}  // namespace kx
