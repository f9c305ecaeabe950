#include "dsc/Utf8ToLocale.h"

#include <cstdint>
#include <cstring>

#include "base/zrfThrow.h"
#include "dsc/Utf8ToWide.h"
#include "dsc/WideToNarrow.h"

namespace kx {
namespace dsc {

std::unique_ptr<char[]> Utf8ToLocale(const char* utf8) {
  const uint64_t length = utf8 == nullptr ? 0 : std::strlen(utf8) + uint64_t{1};
  if (length > 0xFFFFFFFFu) zrfThrowDirect(ZRF_ERR_TOO_LARGE);

  // The terminator is decoded too and ends the wide string.
  const std::unique_ptr<wchar_t[]> wide = Utf8ToWide(utf8, length);
  return WideToNarrow(wide.get(), "");
}

}  // namespace dsc
}  // namespace kx
