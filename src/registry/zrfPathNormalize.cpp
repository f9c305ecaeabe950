/*
 * Completes file paths with the default extension, looking only at the last component.
 */
#include "registry/zrfPathNormalize.h"

#include <cctype>

const char* const zrfDefaultExtension = "zarf";
const char* const zrfIndexExtension = "zarf_index";

namespace {

std::string ToLower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char above 127 may have, hence
  // the cast through unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string zrfNormalizePath(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  // In "dir.x/data" the dot (3) lies before the separator (5), so it belongs to the directory.
  const bool dotInLastComponent = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  std::string out = path;
  if (!dotInLastComponent) {
    out += '.';
    out += zrfDefaultExtension;
  } else if (dot + 1 == path.size()) {
    out += zrfDefaultExtension;  // "data." keeps its dot and gains the extension
  } else {
    // Lowercased for comparison only: "A.ZARF" is returned unchanged.
    const std::string ext = ToLower(path.substr(dot + 1));
    if (ext != zrfIndexExtension && ext != zrfDefaultExtension) {
      out += '.';
      out += zrfDefaultExtension;
    }
  }
  return out;
}
