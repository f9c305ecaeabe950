#pragma once

#include <string>

class zrfFile;
class zrfObj;
class zrfHandle;

// Renames that a handle asks for through the reserved properties. Each
// moves the write-side objects to their new paths at once and leaves the
// file model alone: the next segment names the objects by their old paths
// and carries the reserved property with the new name; the segment writer
// moves the model once that segment is written. A rename to the current
// name does nothing.
//
// Failures, before anything changes: ZRF_ERR_WRITE_PENDING when another handle of the file
// is in write mode; ZRF_ERR_OBJECT_EXISTS when a new path is known to the file model or the
// view, or is among the file's paths with skipped sub-objects; ZRF_ERR_SKIPPED_PATH when
// a moved object's path is among those.

// Renames a group; the channels of the group in the view move with it.
void zrfRenameGroup(zrfHandle& handle, zrfObj& group, const std::string& newName);
// Renames a channel within its group.
void zrfRenameChannel(zrfHandle& handle, zrfObj& channel, const std::string& newName);
// Moves a channel to another group, keeping its name.
void zrfMoveChannel(zrfHandle& handle, zrfObj& channel, const std::string& groupName);

// Fails with ZRF_ERR_OBJECT_EXISTS when a path that a pending rename of the handle moves a
// model object to has meanwhile been taken by another model object.
void zrfCheckRenameTargets(const zrfHandle& handle);

// After a segment with the object's rename was written: moves its twin
// (for a group, with every model object below it) to the object's path and
// clears their path-update flags.
void zrfApplyWrittenRename(zrfFile& file, zrfObj& obj);

// True for the two reserved property names that carry renames.
bool zrfIsRenameProp(const std::string& name);
