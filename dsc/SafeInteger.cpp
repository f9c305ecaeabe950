/*
 * Tests 64-bit sizes before computing them, because unsigned overflow wraps silently.
 */
#include "dsc/SafeInteger.h"

#include <limits>

#include "dsc/Exception.h"

namespace kx {
namespace dsc {

uint64_t SafeIncrement(uint64_t count) {
  if (count == std::numeric_limits<uint64_t>::max()) KX_DSC_THROW(OutOfRange);
  return count + 1;
}

uint64_t SafeMultiply(uint64_t count, uint64_t elementSize) {
  // Dividing the limit cannot overflow; the zero test comes first to prevent division by zero.
  if (elementSize != 0 && count > std::numeric_limits<uint64_t>::max() / elementSize) {
    KX_DSC_THROW(OutOfRange);
  }
  return count * elementSize;
}

}  // namespace dsc
}  // namespace kx
