#pragma once

#include <string>

// The library's version record: eight "key=value" entries. Only the
// file-version entry is handed out, by ZrfGetDllVersion.
extern const char* const zrfVersionRecord[8];
extern const char* const zrfFileVersionEntry;

// The text a caller sees for a version entry: the value after
// "nKXVersion_FileVersion=", without a trailing " debug build".
std::string zrfVersionFromEntry(const std::string& entry);
