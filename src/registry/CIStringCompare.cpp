/*
 * Compares two strings byte by byte in lower case, then by length.
 */
#include "registry/CIStringCompare.h"

#include <cctype>

bool CIStringCompare::operator()(const std::string& a, const std::string& b) const {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: tolower is undefined for negative char values.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}
