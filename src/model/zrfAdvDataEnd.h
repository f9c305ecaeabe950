#pragma once

class zrfFile;

// Where a file's data ends, for raw data that is written directly rather
// than by the segment writer.

// True when the file's last segment was written since the file was loaded,
// so that bytes appended to the data file become its raw data. A file that
// was only loaded ends with a finished segment, and bytes after it would
// start no valid segment.
bool zrfAdvHasSegmentToContinue(const zrfFile& file);

// Makes the last segment's next segment offset (in both files) reach the
// data file's running length, so that what was appended directly belongs
// to it. Aligning storage is not patched at close and relies on this after
// every direct write.
void zrfAdvCoverDataEnd(zrfFile& file);

// The closing step of extendable, in-memory and partial storage that had an
// advanced handle: the data ends at the running length, the last segment is
// made to reach it, and an index file that runs past the running index
// length is cut back to it.
void zrfAdvCutToDataEnd(zrfFile& file);
