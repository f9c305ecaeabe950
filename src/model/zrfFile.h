#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "format/zrfIdx.h"
#include "format/zrfRenameRule.h"
#include "model/zrfObjLookUp.h"
#include "io/zrfAdvisoryLock.h"
#include "io/zrfFileHandle.h"
#include "io/zrfStorage.h"
#include "io/zrfStreamMode.h"
#include "base/zrfHandleLock.h"
#include "base/zrfMutex.h"
#include "base/zrfSharedMutex.h"

class zrfHandle;

// The shared state of one open file, used by every handle opened on it.
class zrfFile {
 public:
  zrfFile() = default;
  // Runs the closing step (patch, flush, close, remove files left empty)
  // when it has not run yet, ignoring its errors.
  virtual ~zrfFile();
  zrfFile(const zrfFile&) = delete;
  zrfFile& operator=(const zrfFile&) = delete;

  // Internal locks, also reachable through ZrfFileLock: lock A serialises
  // sequences of file operations (kinds 0 and 1), B and C are kinds 3 and 4,
  // held by a handle rather than a thread. Positioned reads, which move no
  // stream position, hold lock A shared; everything else holds it exclusive.
  zrfSharedMutex lockA;
  zrfHandleLock lockB;
  zrfHandleLock lockC;

  // File operations on the data file (and, where named, the index file).
  // Each raises instead of returning a failure: the errno translation of
  // -2505 for writes and flushes, -2506 for reads, 4 for seeks.
  uint64_t SeekData(int64_t offset, int origin);
  uint64_t SeekIndex(int64_t offset, int origin);
  // Reads exactly n bytes (none for n = 0); fewer raise -2506.
  void ReadExactData(void* buffer, uint64_t n);
  void ReadExactIndex(void* buffer, uint64_t n);
  // Reads exactly n bytes at `position` of the data file without moving its
  // stream position (threads may do so at once); fewer raise -2506.
  void ReadExactDataAt(void* buffer, uint64_t position, uint64_t n);
  // Both writes of the data file first delete an index file that the load
  // ignored as out of step (DropStaleIndex).
  // Appends at the current position and adds length to runningDataSize.
  void WriteData(const void* buffer, uint64_t length);
  // Positioned writes: the files' current positions stay where they are.
  void WriteDataAt(const void* buffer, uint64_t position, uint64_t length);
  // Does nothing when no index file is open.
  void WriteIndexAt(const void* buffer, uint64_t position, uint64_t length);
  // Writes a segment header (lead-in first) to the index file under the
  // index file's tag "ZRFh"; the caller's buffer keeps its own tag. Adds
  // length to runningIndexSize.
  void WriteIndex(void* buffer, uint64_t length);
  // Forces the file to the device. The index variant does nothing when no
  // index file is open.
  void FlushData();
  void FlushIndex();
  // After a write that failed part way (a file size limit, a full disk):
  // cuts the data file back to dataEnd and the index file back to indexEnd,
  // so that neither keeps stray bytes behind which a later segment would
  // land. Best effort and silent: the write's own failure is what counts.
  void CutBack(uint64_t dataEnd, uint64_t indexEnd);
  // The data file's size; 0 (or an unknown size) raises 6.
  uint64_t DataSize();
  bool HasIndexFile() const;
  // An index file ignored as out of step does not see the segments written
  // to the data file; a later open could find it adding up to the grown
  // data file and read the data by it. So it is deleted before the data
  // file first changes, and the next open rebuilds it. Raises 6 when it
  // cannot be deleted; does nothing for a file that uses its index file.
  void DropStaleIndex();

  // Where the file lives (disk, memory, a window of a disk file), chosen
  // once by the loader from the open flags; it made both handles and
  // answers every question about the file's paths.
  std::unique_ptr<zrfStorage> storage;
  // The storage, or plain disk storage for a file that was never loaded.
  const zrfStorage& Storage() const { return storage ? *storage : zrfDiskStorage(); }
  std::unique_ptr<zrfFileHandle> dataHandle;
  std::unique_ptr<zrfFileHandle> indexHandle;
  uint64_t runningDataSize = 0;
  uint64_t runningIndexSize = 0;

  // ---- Identity and how the file was opened (open procedure, loader).
  std::string dataPath;   // normalised path as opened (UTF-8)
  std::string indexPath;  // dataPath + "_index"
  // Switched from kRead to kReadWrite when a writing handle joins a file
  // opened read-only.
  zrfStreamMode streamMode = zrfStreamMode::kRead;
  uint32_t openFlags = 0;
  bool extendable = false;         // opened with 0x400
  bool inMemory = false;           // opened with 0x2000
  bool hasAdvancedHandle = false;  // one handle was opened with 0x200
  bool advancedOpened = false;     // some handle was opened with 0x200 since loading
  // Held shared while the file is open for writing, so that maintenance in
  // any process leaves it alone (see HoldWriterLock).
  zrfAdvisoryLock writerLock;
  // Loaded read-only while a writer (in another process) held the data
  // file's lock: its last segment may still be on its way to the disk.
  bool growing = false;

  // ---- Index file use (loader).
  bool useIndex = false;
  bool ignoreIndex = false;     // set by the opener after an out-of-step load
  bool indexOutOfStep = false;  // found by the walk
  bool staleIndexDropped = false;  // by DropStaleIndex
  bool lastSegmentIncomplete = false;
  // Renames the walk applied, in order. Piecewise maintenance applies a
  // piece's renames to what the pieces before it wrote.
  std::vector<zrfRename> appliedRenames;

  // ---- Format of the file's segments.
  uint32_t version = 0;           // of the segments; the requested one when empty
  uint32_t requestedVersion = 0;  // for segments this open writes to a new file
  bool littleEndian = true;

  // ---- Defragmentation recommendation, worked out by the walk.
  bool defragCheckEnabled = false;
  uint64_t defragSizeThreshold = 0;
  double defragRatioThreshold = 0.5;
  uint64_t defragSegmentThreshold = 100;
  bool defragDecided = false;
  bool defragNeeded = false;

  // ---- The file model: one object per path the file holds or a handle
  // created; its ids are the file-model ids of the interface.
  zrfObjLookUp model;
  // Paths above objects deeper than a channel that the loader left out,
  // with how many such objects each had.
  std::map<std::string, uint64_t> skippedSubObjects;
  bool IsSkippedPath(const std::string& path) const { return skippedSubObjects.count(path) != 0; }

  // ---- Loading a piece of a larger file (piecewise maintenance). The last
  // index of every channel of the pieces loaded before, by path: it resolves
  // "same as previous" for channels this piece does not know (null: none).
  const std::map<std::string, std::unique_ptr<zrfIdx>>* carriedIndexes = nullptr;
  // Filled by the walk of a piece: the index that each object's latest
  // metadata entry stated, by path. This, not a channel's last index (which
  // may be the partial chunk a segment ended with), is what "same as
  // previous" in a later piece refers to.
  std::map<std::string, std::unique_ptr<zrfIdx>> statedIndexes;
  // Receives the progress of the walk, a tenth of progressWeight in all
  // (empty: nobody is told).
  std::function<void(double)> addProgress;
  double progressWeight = 0;

  // ---- Handles open on this file, in open order (not owned).
  std::vector<zrfHandle*> handles;

  // ---- Segment writer state.
  // Where the last segment starts in each file; its next segment offset is
  // the one still to be patched.
  uint64_t lastSegmentStart = 0;
  uint64_t lastIndexSegmentStart = 0;
  // The last segment's next segment offset holds its length rather than
  // the unfinished marker; raw data appended to it must first mark it
  // unfinished again (MarkLastSegmentUnfinished).
  bool lastSegmentPatched = false;
  // What the last segment's next segment offset holds in both files, when
  // this open wrote it there; a patch with the same value is left out (a
  // 4712 lead-in already holds the segment's length). Forgotten by any
  // other positioned write or cut of the data file.
  bool lastNextOffsetKnown = false;
  uint64_t lastNextOffset = 0;
  // File-model objects written in the last segment, in order.
  std::vector<zrfObj*> lastWritten;
  bool lastSegmentInterleaved = false;
  // The first flush after opening starts a new object list.
  bool newObjectListRequested = true;
  // Set calls of minimum buffer sizes on the file object or a group.
  uint32_t minBufSizeSetCount = 0;
  // The closing step has run (by the last close, or by the destructor).
  bool finished = false;

  // ---- Raw data written directly after a segment (advanced interface).
  // Where the raw data of the last segment with a lead-in starts.
  uint64_t lastRawStart = 0;
  // A channel of that segment whose chunk count follows the data file's
  // length while raw data is written directly: its last index and index
  // count as they were then, and the chunks that index held before the
  // segment.
  struct zrfChunkFollower {
    zrfObj* channel;
    const zrfIdx* idx;
    size_t idxCount;
    uint64_t chunksBefore;
  };
  std::vector<zrfChunkFollower> chunkFollowers;

  // ---- Reading acquisition-device raw data (used only under lockA).
  // Chunk additions signalled for device data since the last device read:
  // that read leaves as many chunks of each channel unread, and resets it.
  uint64_t vorexChunksSignalled = 0;
  // The device reader's raw read buffer: replaced by a larger one when a
  // read needs more, never shrunk.
  std::unique_ptr<uint8_t[]> vorexReadBuffer;
  uint64_t vorexReadBufferSize = 0;

  // ---- Steps implemented by the writer and the loader.

  // Takes the data file's writer lock (shared) through the storage for an
  // open that writes, once (in memory there is none to take). Fails with 5
  // while maintenance holds it.
  void HoldWriterLock();

  // Writes the running data length into the last segment's next segment
  // offset, in both files, unless they hold it already; with `moveStart` the
  // last segment starts become the current ends (a new segment follows).
  void FlushNextSgmtOffset(bool moveStart);
  // Before raw data is appended to a last segment whose next segment offset
  // was patched: puts the unfinished marker back in both files, so that
  // until the next patch a reader (or a reader after a crash) takes the
  // segment to run to the end of the file instead of finding the appended
  // bytes where the next lead-in should be. Does nothing otherwise.
  void MarkLastSegmentUnfinished();
  // Records what the last segment's next segment offset now holds in both
  // files (lastNextOffset).
  void NoteNextOffset(uint64_t value);
  // The closing step after the last handle: patch or cut, flush to disk in
  // writing modes, close both handles, remove a data or index file left
  // empty. Raises -2505 / -2504; runs once.
  void Finish();
};
