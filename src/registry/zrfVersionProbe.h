#pragma once

#include <cstdint>
#include <string>

// The format version of the file at `path` (UTF-8, used as given): that of
// the open file when it is open in this process, else the version in the
// first lead-in on disk. Fails with the errno translation of 6 when the file
// cannot be opened, ZRF_ERR_NOT_ZARF when it is shorter than a lead-in, and with the
// lead-in's codes (ZRF_ERR_NOT_ZARF, ZRF_ERR_XML_DOCUMENT, ZRF_ERR_VERSION_TOO_OLD,
// ZRF_ERR_VERSION_TOO_NEW).
uint32_t zrfProbeFileVersion(const std::string& path);
