#include "loader/zrfLoader.h"

#include <cerrno>
#include <cstdio>

#include "base/zrfException.h"
#include "base/zrfThrow.h"
#include "format/zrfLeadIn.h"
#include "loader/zrfIndexRebuild.h"
#include "io/zrfStreamMode.h"
#include "loader/zrfWalk.h"
#include "loader/zrfWalkState.h"
#include "model/zrfFile.h"
#include "zarf_constants.h"

namespace {

const char kIndexSuffix[] = "_index";

uint64_t SizeOf(zrfFileHandle& handle) {
  errno = 0;
  const uint64_t size = handle.Size();
  if (size == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  return size;
}

// Reads and decodes the first lead-in of the index file, so that a file
// that is not an index file of this format is refused at once. An index
// file cut off inside its first lead-in (a writer that stopped there) is
// left to the walk, which finds it out of step.
void CheckIndexLeadIn(zrfFile& file, uint64_t indexSize) {
  if (indexSize < LEAD_IN_SIZE) return;
  uint8_t bytes[LEAD_IN_SIZE] = {};
  {
    zrfMutexLock io(file.lockA);
    file.SeekIndex(0, zrfSeekFromStart);
    file.ReadExactIndex(bytes, LEAD_IN_SIZE);
  }
  zrfDecodeLeadIn(bytes, LEAD_IN_SIZE);
}

// A follower uses the index file as the writer left it, or walks the data
// file: it never rebuilds or removes an index file that the writer is
// appending to. Returns false (nothing rebuilt).
bool SetUpFollowerIndex(zrfFile& file, uint64_t dataSize) {
  file.indexUse.useIndex = false;
  if (file.indexUse.ignoreIndex || dataSize == 0 || !file.io.indexHandle->TryOpen(file.io.indexPath, zrfStreamMode::kRead)) return false;
  if (SizeOf(*file.io.indexHandle) < LEAD_IN_SIZE) {
    file.io.indexHandle->Close();
    return false;
  }
  file.indexUse.useIndex = true;
  CheckIndexLeadIn(file, LEAD_IN_SIZE);
  return false;
}

// Decides whether the index file is walked, and makes sure that one that is
// walked exists and belongs to the data file.
// True when it rebuilt the index file.
bool SetUpIndex(zrfFile& file, zrfStreamMode streamMode, uint64_t dataSize) {
  if (file.access.growing) return SetUpFollowerIndex(file, dataSize);
  const uint32_t flags = file.io.openFlags;
  file.indexUse.useIndex = !file.indexUse.ignoreIndex &&
                  (flags & (ZRF_OPEN_FLAG_EXTENDABLE | ZRF_OPEN_FLAG_IN_MEMORY)) == 0 &&
                  ((flags & ZRF_OPEN_FLAG_NO_INDEX_CREATE) == 0 || file.Storage().Exists(file.io.indexPath));
  const bool readOnly = streamMode == zrfStreamMode::kRead;
  if (!file.indexUse.useIndex) {
    // A stale index file would mislead the next open that uses one (a file
    // held in memory has none: its storage finds nothing under the name).
    // A read-only open changes nothing on disk: the index file may be one a
    // writer has just created.
    if (!file.indexUse.ignoreIndex && !readOnly) file.Storage().Remove(file.io.indexPath, ZRF_ERR_FILE_ACCESS);
    return false;
  }

  zrfFileHandle& index = *file.io.indexHandle;
  // A new file's index file must open; any other that cannot is made again
  // below.
  if (streamMode == zrfStreamMode::kCreateNew) {
    index.Open(file.io.indexPath, streamMode);
  } else {
    index.TryOpen(file.io.indexPath, streamMode);
  }
  if (index.isOpen()) {
    const uint64_t indexSize = SizeOf(index);
    if (indexSize == 0 && dataSize != 0) {
      index.Close();  // rebuilt below
      // A read-only open that may not create an index file does not
      // rebuild one either: it reads the data file alone.
      if ((flags & ZRF_OPEN_FLAG_NO_INDEX_CREATE) != 0 && readOnly) {
        file.indexUse.useIndex = false;
        return false;
      }
    } else if (indexSize != 0 && dataSize != 0) {
      CheckIndexLeadIn(file, indexSize);
    } else if (indexSize != 0) {
      // An index file beside an empty data file describes nothing.
      index.Close();
      file.Storage().Remove(file.io.indexPath, ZRF_ERR_FILE_ACCESS);
      index.TryOpen(file.io.indexPath, streamMode);
    }
  }
  if (index.isOpen()) return false;
  zrfCreateIndexFile(file);
  if (file.indexUse.useIndex) index.Open(file.io.indexPath, streamMode);
  return file.indexUse.useIndex;
}

// A file without segments takes the requested version; one the library
// could not read back is refused before anything is written.
void SettleVersion(zrfFile& file) {
  if (file.format.version == 0) {
    file.format.version = file.format.requestedVersion;
    if (file.format.version < ZRF_FORMAT_VERSION_4712) zrfRaise(ZRF_ERR_VERSION_TOO_OLD);
    if (file.format.version > ZRF_FORMAT_VERSION_4713) zrfRaise(ZRF_ERR_VERSION_TOO_NEW);
  }
  if (!file.format.littleEndian && file.format.version < ZRF_FORMAT_VERSION_4713) zrfRaise(ZRF_ERR_NEEDS_4713);
  if (file.io.extendable && (file.format.version == ZRF_FORMAT_VERSION_4712 || !file.format.littleEndian)) {
    zrfRaise(ZRF_ERR_ADV_FORMAT);
  }
}

// After the walk: the files' lengths, the version and the positions where
// the next segment starts.
void Settle(zrfFile& file) {
  // The walk may have cut a piece short.
  file.io.runningDataSize = SizeOf(*file.io.dataHandle);
  file.io.runningIndexSize = file.indexUse.useIndex ? SizeOf(*file.io.indexHandle) : 0;
  SettleVersion(file);

  zrfMutexLock io(file.lockA);
  file.SeekData(0, zrfSeekFromEnd);
  if (file.HasIndexFile()) file.SeekIndex(0, zrfSeekFromEnd);
  file.writer.lastSegmentStart = file.io.runningDataSize;
  file.writer.lastIndexSegmentStart = file.io.runningIndexSize;
}

void WalkAndSettle(zrfFile& file, uint64_t dataSize, const zrfLoadRequest& request) {
  if (dataSize != 0) {
    zrfWalkFile(file, request.numberClashes, request.keepWalk);
    if (file.indexUse.indexOutOfStep) return;
  }
  Settle(file);
}

}  // namespace

void zrfLoad(zrfFile& file, const zrfLoadRequest& request) {
  const zrfStreamMode streamMode = zrfStreamModeOf(request.mode);
  const uint32_t flags = request.flags;
  file.format.requestedVersion = request.requestedVersion;
  file.format.littleEndian = (flags & ZRF_OPEN_FLAG_BIG_ENDIAN) == 0;
  file.io.openFlags = flags;
  file.io.extendable = (flags & ZRF_OPEN_FLAG_EXTENDABLE) != 0;
  file.io.inMemory = (flags & ZRF_OPEN_FLAG_IN_MEMORY) != 0;

  file.io.storage = zrfStorageForOpenFlags(flags, request.handleParameter);
  const zrfStorage& storage = *file.io.storage;
  file.io.dataHandle = storage.NewHandle();
  file.io.indexHandle = storage.NewHandle();
  file.io.dataPath = request.path;
  file.io.indexPath = request.path + kIndexSuffix;
  file.io.streamMode = streamMode;

  if (streamMode == zrfStreamMode::kCreateNew) {
    if (storage.Exists(file.io.dataPath)) zrfRaise(ZRF_ERR_FILE_ACCESS);
    storage.Remove(file.io.indexPath, ZRF_ERR_FILE_ACCESS);
  }

  // The writer lock comes before the open, which may empty the file.
  const bool writes = streamMode != zrfStreamMode::kRead;
  if (writes && storage.Exists(file.io.dataPath)) file.HoldWriterLock();
  file.io.dataHandle->Open(file.io.dataPath, streamMode);
  if (writes) file.HoldWriterLock();
  // A read-only open of a file that a writer holds follows it as it grows.
  file.access.growing = !writes && storage.WriterHolds(file.io.dataPath);
  const uint64_t dataSize = SizeOf(*file.io.dataHandle);
  if (dataSize == 0 && !writes && !file.access.growing) zrfRaise(ZRF_ERR_NOT_ZARF);

  const bool rebuilt = SetUpIndex(file, streamMode, dataSize);
  try {
    WalkAndSettle(file, dataSize, request);
  } catch (const zrfException&) {
    // An index file found beside the data file that does not decode does not
    // describe it (it may be left from an earlier state, beside a data file
    // written without it since): like one out of step, the opener loads the
    // file again from the data file alone, which decides.
    if (file.indexUse.useIndex && !rebuilt) {
      file.indexUse.indexOutOfStep = true;
      return;
    }
    if (rebuilt) {
      file.io.indexHandle->CloseQuietly();
      storage.Discard(file.io.indexPath);
    }
    throw;
  } catch (...) {
    // A failed open leaves the files as it found them.
    if (rebuilt) {
      file.io.indexHandle->CloseQuietly();
      storage.Discard(file.io.indexPath);
    }
    throw;
  }
}

bool zrfLoadOn(zrfFile& file, zrfWalkState& walk) {
  if (!walk.CanGoOn() || !file.writer.finished || file.io.streamMode != zrfStreamMode::kRead) return false;
  if (!file.io.dataHandle->TryOpen(file.io.dataPath, zrfStreamMode::kRead)) return false;
  file.access.growing = file.io.dataHandle->WriterHolds();
  const uint64_t dataSize = SizeOf(*file.io.dataHandle);
  if (!file.access.growing || dataSize < walk.dataEnd() || !walk.LeadInsUnchanged(file)) {
    return false;
  }
  // The index file as a follower's load takes it (SetUpFollowerIndex).
  if (file.indexUse.useIndex &&
      (!file.io.indexHandle->TryOpen(file.io.indexPath, zrfStreamMode::kRead) || SizeOf(*file.io.indexHandle) < LEAD_IN_SIZE)) {
    return false;
  }
  file.writer.finished = false;
  // What the handles of the earlier load left on the file and its objects.
  file.deviceRead.chunksSignalled = 0;
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    if (zrfObj* obj = file.model.At(id)) obj->writerLink = zrfObj::npos;
  }
  if (dataSize > walk.dataEnd()) zrfWalkOn(file, walk);
  Settle(file);
  return true;
}
