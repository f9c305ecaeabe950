#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/zrfHandleLock.h"
#include "base/zrfMutex.h"
#include "base/zrfSharedMutex.h"
#include "io/zrfStorage.h"
#include "model/zrfDefragAdvice.h"
#include "model/zrfDeviceReadCache.h"
#include "model/zrfFileAccess.h"
#include "model/zrfFileIoState.h"
#include "model/zrfIndexUse.h"
#include "model/zrfObjLookUp.h"
#include "model/zrfPieceLoad.h"
#include "model/zrfSegmentFormat.h"
#include "model/zrfSegmentWriterState.h"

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
  // ZRF_ERR_WRITE_FAILED for writes and flushes, ZRF_ERR_READ_FAILED for reads, ZRF_ERR_BAD_POSITION for
  // seeks.
  uint64_t SeekData(int64_t offset, int origin);
  uint64_t SeekIndex(int64_t offset, int origin);
  // Reads exactly n bytes (none for n = 0); fewer raise ZRF_ERR_READ_FAILED.
  void ReadExactData(void* buffer, uint64_t n);
  void ReadExactIndex(void* buffer, uint64_t n);
  // Reads exactly n bytes at `position` of the data file without moving its
  // stream position (threads may do so at once); fewer raise ZRF_ERR_READ_FAILED.
  void ReadExactDataAt(void* buffer, uint64_t position, uint64_t n);
  // Both writes of the data file first delete an index file that the load
  // ignored as out of step (DropStaleIndex).
  // Appends at the current position and adds length to io.runningDataSize.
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
  // The data file's size; 0 (or an unknown size) raises ZRF_ERR_FILE_ACCESS.
  uint64_t DataSize();
  bool HasIndexFile() const;
  // An index file ignored as out of step does not see the segments written
  // to the data file; a later open could find it adding up to the grown
  // data file and read the data by it. So it is deleted before the data
  // file first changes, and the next open rebuilds it. Raises ZRF_ERR_FILE_ACCESS when it
  // cannot be deleted; does nothing for a file that uses its index file.
  void DropStaleIndex();

  // The storage, or plain disk storage for a file that was never loaded.
  const zrfStorage& Storage() const { return io.storage ? *io.storage : zrfDiskStorage(); }

  // ---- The parts of the file's state, each changed by one subsystem.
  zrfFileIoState io;              // open procedure, file operations, closing step
  zrfFileAccess access;           // open procedure, advisory locks
  zrfIndexUse indexUse;           // loader, opener
  zrfSegmentFormat format;        // loader, open procedure
  zrfDefragAdvice defrag;         // loader's walk
  zrfPieceLoad piece;             // piecewise maintenance and the loader
  zrfSegmentWriterState writer;   // segment writer, closing step
  zrfDeviceReadCache deviceRead;  // device raw data reader

  // ---- The file model: one object per path the file holds or a handle
  // created; its ids are the file-model ids of the interface.
  zrfObjLookUp model;
  // Paths above objects deeper than a channel that the loader left out,
  // with how many such objects each had.
  std::map<std::string, uint64_t> skippedSubObjects;
  bool IsSkippedPath(const std::string& path) const { return skippedSubObjects.count(path) != 0; }

  // ---- Handles open on this file, in open order (not owned).
  std::vector<zrfHandle*> handles;

  // ---- Steps implemented by the writer and the loader.

  // Takes the data file's writer lock (shared) through the storage for an
  // open that writes, once (in memory there is none to take). Fails with ZRF_ERR_FILE_IN_USE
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
  // files (writer.lastNextOffset).
  void NoteNextOffset(uint64_t value);
  // The closing step after the last handle: patch or cut, flush to disk in
  // writing modes, close both handles, remove a data or index file left
  // empty. Raises ZRF_ERR_WRITE_FAILED / ZRF_ERR_CLOSE_FAILED; runs once.
  void Finish();
};
