#pragma once

#include <cstdint>
#include <string>

class zrfFile;
class zrfWalkState;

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
  // Receives the walk's state for a later zrfLoadOn (null: not kept).
  zrfWalkState* keepWalk = nullptr;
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
// Fails with ZRF_ERR_INVALID_ARGUMENT for a mode above 4; ZRF_ERR_FILE_IN_USE when maintenance holds the file
// (a writing open); ZRF_ERR_FILE_ACCESS when a file cannot be opened, sized or deleted (and for mode 3 on an
// existing data file); ZRF_ERR_NOT_ZARF for an empty data file opened read-only that no writer holds;
// ZRF_ERR_NEEDS_4713 for a big-endian file of version 4712; ZRF_ERR_ADV_FORMAT for extendable storage of a
// 4712 or big-endian file; ZRF_ERR_VERSION_TOO_OLD / ZRF_ERR_VERSION_TOO_NEW for a new file asked to get a
// version other than 4712 or 4713; and the failures of the index rebuild and of the walk.
void zrfLoad(zrfFile& file, const zrfLoadRequest& request);

// Loads a file again into the model that an earlier read-only load left in
// `file` while a writer held the file (a follower's load; `walk` is that
// load's walk state, the file's handles were closed since): walks only what
// was appended after the last complete segment of that load (zrfWalkOn) and
// leaves the file as zrfLoad would. False, having walked nothing, when that
// could differ from a load from the start: the walk cannot go on, no writer
// holds the file now, the data file is shorter than that segment's end, one
// of the lead-ins that walk sampled changed (zrfWalkState), or the index
// file that load used is gone; the
// caller then loads the file afresh into a new file object. Fails as
// zrfLoad does (the file object is then of no further use).
bool zrfLoadOn(zrfFile& file, zrfWalkState& walk);
