#pragma once

#include <string>

// Fails with 5 when the file at `path` (UTF-8) is open in this process, by
// whatever path it was opened. A file that does not exist is not open.
void zrfRaiseIfOpenHere(const std::string& path);
