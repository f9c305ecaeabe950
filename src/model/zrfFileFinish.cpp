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
  if (io.streamMode == zrfStreamMode::kRead || !io.dataHandle || !io.dataHandle->isOpen()) return;
  if (io.runningDataSize == writer.lastSegmentStart) return;
  const uint64_t value = io.runningDataSize - writer.lastSegmentStart - LEAD_IN_SIZE;
  if (!writer.lastNextOffsetKnown || writer.lastNextOffset != value) {
    uint8_t field[8];
    zrfEncodeNextSegmentOffset(field, value, !format.littleEndian);
    zrfMutexLock io(lockA);
    WriteDataAt(field, writer.lastSegmentStart + NEXT_SEGMENT_OFFSET_POS, sizeof field);
    WriteIndexAt(field, writer.lastIndexSegmentStart + NEXT_SEGMENT_OFFSET_POS, sizeof field);
    NoteNextOffset(value);
  }
  writer.lastSegmentPatched = true;
  if (moveStart) {
    writer.lastSegmentStart = io.runningDataSize;
    writer.lastIndexSegmentStart = io.runningIndexSize;
    writer.lastSegmentPatched = false;
    writer.lastNextOffsetKnown = false;
  }
}

void zrfFile::NoteNextOffset(uint64_t value) {
  writer.lastNextOffsetKnown = true;
  writer.lastNextOffset = value;
}

void zrfFile::MarkLastSegmentUnfinished() {
  if (!writer.lastSegmentPatched || io.runningDataSize == writer.lastSegmentStart) return;
  uint8_t field[8];
  zrfEncodeNextSegmentOffset(field, SEGMENT_UNFINISHED, !format.littleEndian);
  {
    // The index file first: cut off between the two writes, an index that
    // calls the segment unfinished makes the next open refuse to append,
    // whereas a data file that did while the index did not would let an
    // append bury the marker in the middle of the data file.
    zrfMutexLock io(lockA);
    WriteIndexAt(field, writer.lastIndexSegmentStart + NEXT_SEGMENT_OFFSET_POS, sizeof field);
    WriteDataAt(field, writer.lastSegmentStart + NEXT_SEGMENT_OFFSET_POS, sizeof field);
    NoteNextOffset(SEGMENT_UNFINISHED);
  }
  writer.lastSegmentPatched = false;
}

void zrfFile::Finish() {
  if (writer.finished) return;
  writer.finished = true;
  const bool dataWasOpen = io.dataHandle && io.dataHandle->isOpen();
  const bool indexWasOpen = io.indexHandle && io.indexHandle->isOpen();
  if (!io.extendable && !io.inMemory) FlushNextSgmtOffset(false);
  // Raw data written directly may run past what the segments say.
  const bool ownStorage = io.extendable || io.inMemory || (io.openFlags & ZRF_OPEN_FLAG_PARTIAL) != 0;
  if (ownStorage && access.advancedOpened && dataWasOpen) zrfAdvCutToDataEnd(*this);
  if (zrfStreamModeCreates(io.streamMode)) {
    if (dataWasOpen) FlushData();
    FlushIndex();
  }
  const uint64_t dataSize = dataWasOpen ? io.dataHandle->Size() : UINT64_MAX;
  const uint64_t indexSize = indexWasOpen ? io.indexHandle->Size() : UINT64_MAX;
  // Both files are closed before a failure of either is raised.
  const bool dataClosed = !dataWasOpen || io.dataHandle->CloseQuietly();
  const bool indexClosed = !indexWasOpen || io.indexHandle->CloseQuietly();
  const bool closeFailed = !dataClosed || !indexClosed;
  // A file that never received a segment leaves nothing behind (in memory,
  // nothing is left behind anyway).
  if (dataWasOpen && dataSize == 0 && io.streamMode != zrfStreamMode::kRead) Storage().Discard(io.dataPath);
  if (indexWasOpen && indexSize == 0) Storage().Discard(io.indexPath);
  if (closeFailed) zrfRaise(ZRF_ERR_CLOSE_FAILED);
}
