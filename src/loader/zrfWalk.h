#pragma once

class zrfFile;
class zrfWalkState;

// Walks every segment of an opened file and builds its model: the index
// file when the file uses one (following the data file's positions beside
// it), else the data file. Sets the file's version, byte order, index
// out-of-step and last-segment-incomplete flags and the defragmentation
// recommendation. `numberClashes` makes renames onto an existing path take
// a numbered variant. Every length and offset is checked against the files'
// sizes before it is used: a data file that ends 1 to 27 bytes after a
// segment fails with ZRF_ERR_NOT_ZARF, a segment whose metadata the data file does
// not hold with ZRF_ERR_TOO_LARGE, a version change with 53; a piece of a larger file
// is cut where its bytes end inside a segment. The walked file is rewound.
// With `keep`, the walk's state stays there for a later zrfWalkOn.
void zrfWalkFile(zrfFile& file, bool numberClashes, zrfWalkState* keep = nullptr);

// Walks on where the walk that left `state` ended (state.CanGoOn()): the
// data file from the end of the last complete segment that walk merged,
// through the same merger, into the model that walk built, so that the
// model ends as a walk of the whole file from its start would leave it.
// The data file is walked even when the walk before used the index file:
// both describe the same segments, and the data file is what a walk falls
// back to when they disagree. Fails as zrfWalkFile does.
void zrfWalkOn(zrfFile& file, zrfWalkState& state);
