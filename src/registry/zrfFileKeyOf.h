#pragma once

#include <cstdint>
#include <string>

#include "registry/zrfFileMap.h"

// The key under which the file map holds the file of `path`: with the
// in-memory flag (ZRF_OPEN_FLAG_IN_MEMORY) the path itself, else the device and inode that
// the file system reports for it. False, with errno set, when a file on
// disk cannot be found.
bool zrfFileKeyOf(const std::string& path, uint32_t flags, zrfFileKey* key);
