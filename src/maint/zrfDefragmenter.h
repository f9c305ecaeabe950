#pragma once

#include <string>

#include "maint/zrfDefragTuning.h"

struct zrfDeleteRequest;

// A rewrite of a closed file into compact form, in its own place.
struct zrfDefragRequest {
  std::string path;      // the file (UTF-8, as the caller named it)
  std::string workPath;  // where the compact copy is built (UTF-8)
  // The U entry points: UTF-8 open flag; no copy across file systems.
  bool utf8 = true;
  zrfDefragTuning tuning;
  // Values to cut while rewriting; null for a plain defragmentation.
  const zrfDeleteRequest* deletion = nullptr;
};

// Rewrites the file at request.path as one compact segment (several
// segments, compacted again in a second pass, for a large file of many
// segments), puts the result in the file's place and writes a fresh index
// file. The caller holds the path's lock.
//
// The copy is built in a new file beside request.workPath, and in a second
// pass in one beside the file; the file is replaced only once a copy is
// complete and closed. On any failure before that, the file and its index
// file are left as they were and every work file is removed.
//
// Fails with ZRF_ERR_FILE_IN_USE when the file is open in this process, ZRF_ERR_FILE_ACCESS when a work file
// cannot be made or the file cannot be replaced, ZRF_ERR_READ_FAILED for a lead-in cut
// off by the end of the file, and with the loader's and the compact
// writer's failures.
void zrfDefragment(const zrfDefragRequest& request);
