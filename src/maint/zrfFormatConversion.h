#pragma once

#include <cstdint>
#include <string>

// A rewrite of a closed file in the other format version.
struct zrfConvertRequest {
  std::string path;      // UTF-8
  std::string workPath;  // UTF-8; the copy is built in a new file beside it
  uint32_t targetVersion = 0;
  // Replacement name of the "name" property (target 4713); empty: groups
  // and channels take their "name" as their name.
  std::string nameReplacement;
  bool utf8 = true;  // the U entry points: no copy across file systems
};

// Rewrites the file at request.path in the target version (little-endian
// for 4712), puts the result in its place and writes a fresh index file. A
// file of the target version is left untouched. The caller holds the
// path's lock. Fails with ZRF_ERR_FILE_IN_USE when the file is open in this process, ZRF_ERR_VERSION_TOO_NEW
// for a target other than 4712 and 4713, ZRF_ERR_FILE_ACCESS when the work file cannot be
// made or the file cannot be replaced, and with the loader's and the
// compact writer's failures; on any failure before the replacement the
// file and its index file are left as they were.
void zrfConvertFormat(const zrfConvertRequest& request);
