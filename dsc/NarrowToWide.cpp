#include "dsc/NarrowToWide.h"

#include <cstring>

#include "dsc/SafeInteger.h"
#include "dsc/osdep/IConv.h"

namespace kx {
namespace dsc {

std::unique_ptr<wchar_t[]> NarrowToWide(const char* text, int32_t maximum, const char* charset) {
  const size_t n = (text == nullptr || maximum <= 0)
                       ? 0
                       : strnlen(text, static_cast<size_t>(maximum));

  const uint64_t units = SafeIncrement(n);
  SafeMultiply(units, sizeof(wchar_t));
  std::unique_ptr<wchar_t[]> wide(new wchar_t[units]);
  if (n == 0) {
    wide[0] = 0;
    return wide;
  }

  // One wide unit per input byte is the most any character set can need.
  IConv conversion("wchar_t", charset);
  const wchar_t question = L'?';
  const size_t produced =
      conversion.convertReplacing(text, n, reinterpret_cast<char*>(wide.get()), n * sizeof(wchar_t),
                                  1, &question, sizeof question);

  wide[produced / sizeof(wchar_t)] = 0;
  return wide;
}

}  // namespace dsc
}  // namespace kx
