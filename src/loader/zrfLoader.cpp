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
    file.SeekIndex(0, 0);
    file.ReadExactIndex(bytes, LEAD_IN_SIZE);
  }
  zrfDecodeLeadIn(bytes, LEAD_IN_SIZE);
}

// A follower uses the index file as the writer left it, or walks the data
// file: it never rebuilds or removes an index file that the writer is
// appending to. Returns false (nothing rebuilt).
bool SetUpFollowerIndex(zrfFile& file, uint64_t dataSize) {
  file.useIndex = false;
  if (file.ignoreIndex || dataSize == 0 || !file.indexHandle->TryOpen(file.indexPath, zrfStreamMode::kRead)) return false;
  if (SizeOf(*file.indexHandle) < LEAD_IN_SIZE) {
    file.indexHandle->Close();
    return false;
  }
  file.useIndex = true;
  CheckIndexLeadIn(file, LEAD_IN_SIZE);
  return false;
}

// Decides whether the index file is walked, and makes sure that one that is
// walked exists and belongs to the data file.
// True when it rebuilt the index file.
bool SetUpIndex(zrfFile& file, zrfStreamMode streamMode, uint64_t dataSize) {
  if (file.growing) return SetUpFollowerIndex(file, dataSize);
  const uint32_t flags = file.openFlags;
  file.useIndex = !file.ignoreIndex &&
                  (flags & (ZRF_OPEN_FLAG_EXTENDABLE | ZRF_OPEN_FLAG_IN_MEMORY)) == 0 &&
                  ((flags & ZRF_OPEN_FLAG_NO_INDEX_CREATE) == 0 || file.Storage().Exists(file.indexPath));
  const bool readOnly = streamMode == zrfStreamMode::kRead;
  if (!file.useIndex) {
    // A stale index file would mislead the next open that uses one (a file
    // held in memory has none: its storage finds nothing under the name).
    // A read-only open changes nothing on disk: the index file may be one a
    // writer has just created.
    if (!file.ignoreIndex && !readOnly) file.Storage().Remove(file.indexPath, ZRF_ERR_FILE_ACCESS);
    return false;
  }

  zrfFileHandle& index = *file.indexHandle;
  // A new file's index file must open; any other that cannot is made again
  // below.
  if (streamMode == zrfStreamMode::kCreateNew) {
    index.Open(file.indexPath, streamMode);
  } else {
    index.TryOpen(file.indexPath, streamMode);
  }
  if (index.isOpen()) {
    const uint64_t indexSize = SizeOf(index);
    if (indexSize == 0 && dataSize != 0) {
      index.Close();  // rebuilt below
      // A read-only open that may not create an index file does not
      // rebuild one either: it reads the data file alone.
      if ((flags & ZRF_OPEN_FLAG_NO_INDEX_CREATE) != 0 && readOnly) {
        file.useIndex = false;
        return false;
      }
    } else if (indexSize != 0 && dataSize != 0) {
      CheckIndexLeadIn(file, indexSize);
    } else if (indexSize != 0) {
      // An index file beside an empty data file describes nothing.
      index.Close();
      file.Storage().Remove(file.indexPath, ZRF_ERR_FILE_ACCESS);
      index.TryOpen(file.indexPath, streamMode);
    }
  }
  if (index.isOpen()) return false;
  zrfCreateIndexFile(file);
  if (file.useIndex) index.Open(file.indexPath, streamMode);
  return file.useIndex;
}

// A file without segments takes the requested version; one the library
// could not read back is refused before anything is written.
void SettleVersion(zrfFile& file) {
  if (file.version == 0) {
    file.version = file.requestedVersion;
    if (file.version < ZRF_FORMAT_VERSION_4712) zrfRaise(ZRF_ERR_VERSION_TOO_OLD);
    if (file.version > ZRF_FORMAT_VERSION_4713) zrfRaise(ZRF_ERR_VERSION_TOO_NEW);
  }
  if (!file.littleEndian && file.version < ZRF_FORMAT_VERSION_4713) zrfRaise(ZRF_ERR_NEEDS_4713);
  if (file.extendable && (file.version == ZRF_FORMAT_VERSION_4712 || !file.littleEndian)) {
    zrfRaise(ZRF_ERR_ADV_FORMAT);
  }
}

// After the walk: the files' lengths, the version and the positions where
// the next segment starts.
void Settle(zrfFile& file) {
  // The walk may have cut a piece short.
  file.runningDataSize = SizeOf(*file.dataHandle);
  file.runningIndexSize = file.useIndex ? SizeOf(*file.indexHandle) : 0;
  SettleVersion(file);

  zrfMutexLock io(file.lockA);
  file.SeekData(0, 2);
  if (file.HasIndexFile()) file.SeekIndex(0, 2);
  file.lastSegmentStart = file.runningDataSize;
  file.lastIndexSegmentStart = file.runningIndexSize;
}

void WalkAndSettle(zrfFile& file, uint64_t dataSize, const zrfLoadRequest& request) {
  if (dataSize != 0) {
    zrfWalkFile(file, request.numberClashes, request.keepWalk);
    if (file.indexOutOfStep) return;
  }
  Settle(file);
}

}  // namespace

void zrfLoad(zrfFile& file, const zrfLoadRequest& request) {
  const zrfStreamMode streamMode = zrfStreamModeOf(request.mode);
  const uint32_t flags = request.flags;
  file.requestedVersion = request.requestedVersion;
  file.littleEndian = (flags & ZRF_OPEN_FLAG_BIG_ENDIAN) == 0;
  file.openFlags = flags;
  file.extendable = (flags & ZRF_OPEN_FLAG_EXTENDABLE) != 0;
  file.inMemory = (flags & ZRF_OPEN_FLAG_IN_MEMORY) != 0;

  file.storage = zrfStorageForOpenFlags(flags, request.handleParameter);
  const zrfStorage& storage = *file.storage;
  file.dataHandle = storage.NewHandle();
  file.indexHandle = storage.NewHandle();
  file.dataPath = request.path;
  file.indexPath = request.path + kIndexSuffix;
  file.streamMode = streamMode;

  if (streamMode == zrfStreamMode::kCreateNew) {
    if (storage.Exists(file.dataPath)) zrfRaise(ZRF_ERR_FILE_ACCESS);
    storage.Remove(file.indexPath, ZRF_ERR_FILE_ACCESS);
  }

  // The writer lock comes before the open, which may empty the file.
  const bool writes = streamMode != zrfStreamMode::kRead;
  if (writes && storage.Exists(file.dataPath)) file.HoldWriterLock();
  file.dataHandle->Open(file.dataPath, streamMode);
  if (writes) file.HoldWriterLock();
  // A read-only open of a file that a writer holds follows it as it grows.
  file.growing = !writes && storage.WriterHolds(file.dataPath);
  const uint64_t dataSize = SizeOf(*file.dataHandle);
  if (dataSize == 0 && !writes && !file.growing) zrfRaise(ZRF_ERR_NOT_ZARF);

  const bool rebuilt = SetUpIndex(file, streamMode, dataSize);
  try {
    WalkAndSettle(file, dataSize, request);
  } catch (const zrfException&) {
    // An index file found beside the data file that does not decode does not
    // describe it (it may be left from an earlier state, beside a data file
    // written without it since): like one out of step, the opener loads the
    // file again from the data file alone, which decides.
    if (file.useIndex && !rebuilt) {
      file.indexOutOfStep = true;
      return;
    }
    if (rebuilt) {
      file.indexHandle->CloseQuietly();
      storage.Discard(file.indexPath);
    }
    throw;
  } catch (...) {
    // A failed open leaves the files as it found them.
    if (rebuilt) {
      file.indexHandle->CloseQuietly();
      storage.Discard(file.indexPath);
    }
    throw;
  }
}

bool zrfLoadOn(zrfFile& file, zrfWalkState& walk) {
  if (!walk.CanGoOn() || !file.finished || file.streamMode != zrfStreamMode::kRead) return false;
  if (!file.dataHandle->TryOpen(file.dataPath, zrfStreamMode::kRead)) return false;
  file.growing = file.Storage().WriterHolds(file.dataPath);
  const uint64_t dataSize = SizeOf(*file.dataHandle);
  if (!file.growing || dataSize < walk.dataEnd() || !walk.LeadInsUnchanged(file)) {
    return false;
  }
  // The index file as a follower's load takes it (SetUpFollowerIndex).
  if (file.useIndex &&
      (!file.indexHandle->TryOpen(file.indexPath, zrfStreamMode::kRead) || SizeOf(*file.indexHandle) < LEAD_IN_SIZE)) {
    return false;
  }
  file.finished = false;
  // What the handles of the earlier load left on the file and its objects.
  file.vorexChunksSignalled = 0;
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    if (zrfObj* obj = file.model.At(id)) obj->writerLink = zrfObj::npos;
  }
  if (dataSize > walk.dataEnd()) zrfWalkOn(file, walk);
  Settle(file);
  return true;
}
