#pragma once

#include <string>

// The extension a data file gets when its path names none, and the one of
// the index file beside it.
extern const char* const zrfDefaultExtension;  // "zarf"
extern const char* const zrfIndexExtension;    // "zarf_index"

// Gives a path the default extension unless its last component already ends
// in ".zarf" or ".zarf_index" (in any letter case): data and data. become
// data.zarf, data.txt becomes data.txt.zarf, dir.x/data becomes dir.x/data.zarf.
std::string zrfNormalizePath(const std::string& path);
