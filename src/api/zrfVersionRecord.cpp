/*
 * Holds the library's version texts, joined from string literals at compile time, and cuts the
 * bare version out of such an entry.
 */
#include "api/zrfVersionRecord.h"

#ifndef ZARF_VERSION_STRING
#define ZARF_VERSION_STRING "0.0.0"
#endif

// Dotted version, build phase letter (d development, b beta, f final) and
// build number.
#define ZARF_FILE_VERSION ZARF_VERSION_STRING "d1"

const char* const zrfVersionRecord[8] = {
    "nKXVersion_CompanyName=libzarf developers",
    "nKXVersion_FileDescription=ZARF measurement file library",
    "nKXVersion_FileVersion=" ZARF_FILE_VERSION,
    "nKXVersion_InternalName=libzarf",
    "nKXVersion_LegalCopyright=libzarf developers",
    "nKXVersion_OriginalFilename=libzarf.so",
    "nKXVersion_ProductName=libzarf",
    "nKXVersion_ProductVersion=" ZARF_VERSION_STRING,
};

// Picked by position, so the file-version entry has to stay third in the record.
const char* const zrfFileVersionEntry = zrfVersionRecord[2];

// With the default version string, "nKXVersion_FileVersion=0.0.0d1" gives "0.0.0d1", and so does
// the same entry with " debug build" appended. An entry without the key comes back whole.
std::string zrfVersionFromEntry(const std::string& entry) {
  static const std::string key = "nKXVersion_FileVersion=";
  static const std::string debugSuffix = " debug build";
  const size_t k = entry.find(key);
  if (k == std::string::npos) return entry;
  const size_t start = k + key.size();
  const size_t d = entry.find(debugSuffix, start);
  if (d == std::string::npos) return entry.substr(start);
  return entry.substr(start, d - start);
}
