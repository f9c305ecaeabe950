// Patching the last segment and the closing step of a file.
#include "model/zrfAdvDataEnd.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfLeadIn.h"
#include "model/zrfFile.h"
#include "zarf_constants.h"

zrfFile::~zrfFile() {
  try {
    Finish();
  } catch (...) {
    // A destructor has no caller to report to.
  }
}

void zrfFile::FlushNextSgmtOffset(bool moveStart) {
  if (streamMode == zrfStreamMode::kRead || !dataHandle || !dataHandle->isOpen()) return;
  if (runningDataSize == lastSegmentStart) return;
  const uint64_t value = runningDataSize - lastSegmentStart - LEAD_IN_SIZE;
  if (!lastNextOffsetKnown || lastNextOffset != value) {
    uint8_t field[8];
    zrfEncodeNextSegmentOffset(field, value, !littleEndian);
    zrfMutexLock io(lockA);
    WriteDataAt(field, lastSegmentStart + NEXT_SEGMENT_OFFSET_POS, sizeof field);
    WriteIndexAt(field, lastIndexSegmentStart + NEXT_SEGMENT_OFFSET_POS, sizeof field);
    NoteNextOffset(value);
  }
  lastSegmentPatched = true;
  if (moveStart) {
    lastSegmentStart = runningDataSize;
    lastIndexSegmentStart = runningIndexSize;
    lastSegmentPatched = false;
    lastNextOffsetKnown = false;
  }
}

void zrfFile::NoteNextOffset(uint64_t value) {
  lastNextOffsetKnown = true;
  lastNextOffset = value;
}

void zrfFile::MarkLastSegmentUnfinished() {
  if (!lastSegmentPatched || runningDataSize == lastSegmentStart) return;
  uint8_t field[8];
  zrfEncodeNextSegmentOffset(field, SEGMENT_UNFINISHED, !littleEndian);
  {
    // The index file first: cut off between the two writes, an index that
    // calls the segment unfinished makes the next open refuse to append,
    // whereas a data file that did while the index did not would let an
    // append bury the marker in the middle of the data file.
    zrfMutexLock io(lockA);
    WriteIndexAt(field, lastIndexSegmentStart + NEXT_SEGMENT_OFFSET_POS, sizeof field);
    WriteDataAt(field, lastSegmentStart + NEXT_SEGMENT_OFFSET_POS, sizeof field);
    NoteNextOffset(SEGMENT_UNFINISHED);
  }
  lastSegmentPatched = false;
}

void zrfFile::Finish() {
  if (finished) return;
  finished = true;
  const bool dataWasOpen = dataHandle && dataHandle->isOpen();
  const bool indexWasOpen = indexHandle && indexHandle->isOpen();
  if (!extendable && !inMemory) FlushNextSgmtOffset(false);
  // Raw data written directly may run past what the segments say.
  const bool ownStorage = extendable || inMemory || (openFlags & ZRF_OPEN_FLAG_PARTIAL) != 0;
  if (ownStorage && advancedOpened && dataWasOpen) zrfAdvCutToDataEnd(*this);
  if (zrfStreamModeCreates(streamMode)) {
    if (dataWasOpen) FlushData();
    FlushIndex();
  }
  const uint64_t dataSize = dataWasOpen ? dataHandle->Size() : UINT64_MAX;
  const uint64_t indexSize = indexWasOpen ? indexHandle->Size() : UINT64_MAX;
  // Both files are closed before a failure of either is raised.
  const bool dataClosed = !dataWasOpen || dataHandle->CloseQuietly();
  const bool indexClosed = !indexWasOpen || indexHandle->CloseQuietly();
  const bool closeFailed = !dataClosed || !indexClosed;
  // A file that never received a segment leaves nothing behind (in memory,
  // nothing is left behind anyway).
  if (dataWasOpen && dataSize == 0 && streamMode != zrfStreamMode::kRead) Storage().Discard(dataPath);
  if (indexWasOpen && indexSize == 0) Storage().Discard(indexPath);
  if (closeFailed) zrfRaise(ZRF_ERR_CLOSE_FAILED);
}
