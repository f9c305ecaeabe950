#include "io/zrfOsPath.h"

#include <langinfo.h>

#include <cstring>
#include <memory>

#include "dsc/Exception.h"
#include "dsc/LocaleToUtf8.h"
#include "dsc/Utf8ToLocale.h"

std::string zrfOsPath(const std::string& utf8) {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return utf8;

  try {
    const std::unique_ptr<char[]> narrow = kx::dsc::Utf8ToLocale(utf8.c_str());
    // The conversion replaces what the locale lacks with "?"; only a
    // conversion that comes back unchanged names the same file.
    const std::unique_ptr<char[]> back = kx::dsc::LocaleToUtf8(narrow.get());
    if (utf8 == back.get()) return narrow.get();
  } catch (const kx::dsc::exception::Exception&) {
    // Not valid UTF-8 or no usable locale: the bytes themselves are the name.
  }
  return utf8;
}
