#pragma once

#include <cstdint>
#include <string>

class zrfFile;

// What to load, as the open procedure passes it on.
struct zrfLoadRequest {
  std::string path;  // the data file (UTF-8), already normalised
  uint32_t mode = 0;  // open mode 0 to 4
  uint32_t flags = 0;  // open flags
  // Version of the segments written to a file that has none yet.
  uint32_t requestedVersion = 0;
  // Renames onto an existing path take a numbered variant (rewriting).
  bool numberClashes = false;
  // Handed to the storage classes that need it (in memory, partial).
  uint64_t handleParameter = 0;
};

// Opens the data file of `file` (and its index file, which is rebuilt when
// it is missing, even for a read-only open), walks every segment into the
// file's model and leaves both files positioned at their ends, ready for
// the next segment. Unless `file.ignoreIndex` is set, an index file that
// does not describe the data file leaves `file.indexOutOfStep` set: the
// caller then loads the file again, ignoring the index file.
//
// A writing open takes the data file's writer lock first. A read-only open
// of a file whose writer lock another handle holds follows it (`growing`):
// the walk stops before a segment that has not fully reached the data file,
// an empty data file loads empty, and the index file is used as it stands
// or not at all, never rebuilt or removed.
//
// Fails with 1 for a mode above 4; 5 when maintenance holds the file (a
// writing open); 6 when a file cannot be opened, sized or deleted (and for
// mode 3 on an existing data file); -2503 for an empty data file opened
// read-only that no writer holds; -2587 for a big-endian file of version 4712;
// -2543 for extendable storage of a 4712 or big-endian file; -2509 / -2510
// for a new file asked to get a version other than 4712 or 4713; and the
// failures of the index rebuild and of the walk.
void zrfLoad(zrfFile& file, const zrfLoadRequest& request);
