#pragma once

#include <cstdint>

namespace kx {
namespace dsc {

// Size arithmetic for conversion buffers. Each check raises
// kx::dsc::exception::OutOfRange instead of wrapping around.

// count + 1, for the terminator of a result.
uint64_t SafeIncrement(uint64_t count);

// count * elementSize, for the bytes of a buffer of count elements.
uint64_t SafeMultiply(uint64_t count, uint64_t elementSize);

}  // namespace dsc
}  // namespace kx
