#include "dsc/LocaleToUtf8.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "base/zrfThrow.h"
#include "dsc/NarrowToWide.h"
#include "dsc/WideToUtf8.h"

namespace kx {
namespace dsc {

std::unique_ptr<char[]> LocaleToUtf8(const char* narrow) {
  const uint64_t length = narrow == nullptr ? 0 : std::strlen(narrow) + uint64_t{1};
  // NarrowToWide takes a signed 32-bit maximum; a longer text would wrap
  // into a negative maximum and come back silently empty.
  if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    zrfThrowDirect(ZRF_ERR_TOO_LARGE);
  }

  const std::unique_ptr<wchar_t[]> wide =
      NarrowToWide(narrow, static_cast<int32_t>(length), "");
  return WideToUtf8(wide.get());
}

}  // namespace dsc
}  // namespace kx
