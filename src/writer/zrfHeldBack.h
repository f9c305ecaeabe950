#pragma once

class zrfFile;
class zrfObj;

// What the segment writer asks of a write-side object (one with a twin).

// True when a property was set and its current value not written yet.
bool zrfHasPendingProps(const zrfObj& obj);

// True when the object holds an index that differs from its twin's last one.
bool zrfIdxChanged(const zrfObj& obj);

// True when a flush leaves the object out and keeps it as it is: its twin
// is in the file and nothing of it changed; in a flush that is not forced
// also a channel that has not yet collected its minimum buffer size.
bool zrfIsHeldBack(const zrfFile& file, const zrfObj& obj, bool force);

// True when the buffer reset may drop the object: its twin is in the file,
// its index is unchanged, it holds no property or rename to write and no
// values it is collecting towards its minimum buffer size. Every object of
// a read-only file is clean.
bool zrfIsClean(const zrfFile& file, const zrfObj& obj);
