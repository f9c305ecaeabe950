#pragma once

#include <cstdint>
#include <string>

// The format version of the file at `path` (UTF-8, used as given): that of
// the open file when it is open in this process, else the version in the
// first lead-in on disk. Fails with the errno translation of 6 when the file
// cannot be opened, -2503 when it is shorter than a lead-in, and with the
// lead-in's codes (-2503, -2524, -2509, -2510).
uint32_t zrfProbeFileVersion(const std::string& path);
