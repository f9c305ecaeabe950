#include "dsc/WideToNarrow.h"

#include <cwchar>

#include "dsc/SafeInteger.h"
#include "dsc/osdep/IConv.h"

namespace kx {
namespace dsc {

std::unique_ptr<char[]> WideToNarrow(const wchar_t* text, const char* charset) {
  const size_t units = text == nullptr ? 0 : std::wcslen(text);
  const uint64_t n = SafeMultiply(units, sizeof(wchar_t));

  std::unique_ptr<char[]> narrow(new char[SafeIncrement(n)]);
  if (n == 0) {
    narrow[0] = '\0';
    return narrow;
  }

  // Four output bytes per character are allowed for. Should a character set
  // need more, the text is cut short rather than the buffer grown.
  IConv conversion(charset, "wchar_t");
  const char question = '?';
  const size_t produced =
      conversion.convertReplacing(reinterpret_cast<const char*>(text), n, narrow.get(), n,
                                  sizeof(wchar_t), &question, sizeof question);

  narrow[produced] = '\0';
  return narrow;
}

}  // namespace dsc
}  // namespace kx
