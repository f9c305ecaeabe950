#pragma once

#include <string>

#include "io/zrfAdvisoryLock.h"

// Fails with ZRF_ERR_FILE_IN_USE when the file at `path` (UTF-8) is open in this process, by
// whatever path it was opened. A file that does not exist is not open.
void zrfRaiseIfOpenHere(const std::string& path);

// Before a rewrite replaces the file at `path` (UTF-8): fails with ZRF_ERR_FILE_IN_USE when it
// is open in this process, or open for writing in another process that uses
// this library (its writer lock); otherwise `claim` holds the file's lock
// exclusive, so that no writer opens it until the caller lets go of it.
// Takes nothing for a file that does not exist.
void zrfClaimForRewrite(const std::string& path, zrfAdvisoryLock& claim);
