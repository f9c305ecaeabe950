#include "loader/zrfWalk.h"

#include <cerrno>
#include <cstring>

#include "base/zrfThrow.h"
#include "format/zrfLeadIn.h"
#include "format/zrfRawRegion.h"
#include "loader/zrfDefragCheck.h"
#include "loader/zrfHeaderWindow.h"
#include "loader/zrfIndexSample.h"
#include "loader/zrfPiece.h"
#include "loader/zrfSegmentMerger.h"
#include "model/zrfFile.h"
#include "loader/zrfWalkState.h"

namespace {

// Additions that run past the 64-bit range give all ones: a position that
// lies beyond any file.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

uint64_t SizeOf(zrfFileHandle& handle) {
  errno = 0;
  const uint64_t size = handle.Size();
  if (size == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  return size;
}

// Reports a tenth of the progress weight over the walk, in proportion to
// the bytes walked.
class zrfWalkProgress {
 public:
  zrfWalkProgress(zrfFile& file, uint64_t walkedSize) : file_(file), size_(walkedSize) {}

  void At(uint64_t position) {
    if (!file_.piece.addProgress || position == 0 || size_ == 0) return;
    if (position > size_) position = size_;
    if (position <= reported_) return;
    file_.piece.addProgress(double(position - reported_) / double(size_) * 0.1 * file_.piece.progressWeight);
    reported_ = position;
    any_ = true;
  }

  void End() {
    if (file_.piece.addProgress && !any_) file_.piece.addProgress(0.1 * file_.piece.progressWeight);
  }

 private:
  zrfFile& file_;
  uint64_t size_;
  uint64_t reported_ = 0;
  bool any_ = false;
};

class zrfWalker {
 public:
  // Walks the file from its start (the index file when it is used), or,
  // with a state whose walk can go on, the data file from where that walk
  // ended, through that walk's merger.
  zrfWalker(zrfFile& file, zrfWalkState& state, bool goOn)
      : file_(file),
        state_(state),
        indexWalk_(file.indexUse.useIndex && !goOn),
        piece_(zrfIsPiece(*file.io.dataHandle)),
        dataSize_(SizeOf(*file.io.dataHandle)),
        walkedSize_(indexWalk_ ? SizeOf(*file.io.indexHandle) : dataSize_),
        window_(file, indexWalk_, walkedSize_),
        sample_(file, window_, walkedSize_, dataSize_, file.io.streamMode != zrfStreamMode::kRead),
        merger_(*state.merger),
        defrag_(file),
        progress_(file, walkedSize_),
        pos_(goOn ? state.dataEnd() : 0),
        dataPos_(pos_),
        firstSegment_(!goOn) {}

  void Run();

 private:
  // Handles one segment at pos_; false when the walk ends with it.
  bool Step();
  // After an index segment without metadata, whose lead-in was `bytes`:
  // takes at once the segments after it whose lead-ins are the same bytes,
  // as far as the checks Step() makes would pass for each of them alone
  // (whole segments inside both files, none in the index sample).
  void SameLeadIns(const uint8_t* bytes, const zrfLeadIn& leadIn);
  // The index file does not describe the data file; the opener loads the
  // file again from the data file alone.
  bool OutOfStep() {
    file_.indexUse.indexOutOfStep = true;
    return false;
  }
  // A data file that a writer in another process is writing (a follower's
  // read-only open) ends, for this load, before a segment whose lead-in,
  // metadata or raw data start has not reached the file yet: those bytes
  // are on their way, not missing.
  bool AtGrowingEnd() const { return file_.access.growing && !indexWalk_ && !piece_; }
  // A piece ends where its bytes end inside a segment.
  bool CutPiece(uint64_t length) {
    file_.io.dataHandle->Truncate(length);
    return false;
  }

  zrfFile& file_;
  zrfWalkState& state_;
  const bool indexWalk_;
  const bool piece_;
  const uint64_t dataSize_;
  const uint64_t walkedSize_;
  zrfHeaderWindow window_;
  zrfIndexSample sample_;  // used by an index walk
  zrfSegmentMerger& merger_;
  zrfDefragCheck defrag_;
  zrfWalkProgress progress_;
  uint64_t pos_;      // in the walked file
  uint64_t dataPos_;  // in the data file (equal to pos_ in a data walk)
  bool firstSegment_;
};

bool zrfWalker::Step() {
  const uint64_t remaining = walkedSize_ - pos_;
  if (remaining < LEAD_IN_SIZE) {
    if (indexWalk_) return OutOfStep();
    if (piece_) return CutPiece(pos_);
    if (AtGrowingEnd()) return false;
    zrfRaise(ZRF_ERR_NOT_ZARF);
  }
  // A copy: reading metadata or the sample may move the window.
  uint8_t leadInBytes[LEAD_IN_SIZE];
  std::memcpy(leadInBytes, window_.Bytes(pos_, LEAD_IN_SIZE), LEAD_IN_SIZE);
  const zrfLeadIn leadIn = zrfDecodeLeadIn(leadInBytes, LEAD_IN_SIZE);
  file_.format.littleEndian = !leadIn.BigEndian();
  file_.writer.lastSegmentInterleaved = leadIn.Has(TOC_INTERLEAVED);
  defrag_.Segment(leadIn, indexWalk_, indexWalk_ ? walkedSize_ : 0, dataSize_);
  if (firstSegment_) {
    file_.format.version = leadIn.version;
  } else if (leadIn.version != file_.format.version) {
    zrfRaise(ZRF_ERR_NOT_SUPPORTED);
  }
  const bool newList = leadIn.Has(TOC_NEW_OBJECT_LIST);
  firstSegment_ = false;

  // Positions of this segment in the data file.
  const uint64_t segmentData = dataPos_;
  const uint64_t body = SaturatingAdd(segmentData, LEAD_IN_SIZE);
  const uint64_t rawStart = SaturatingAdd(body, leadIn.rawDataOffset);
  const uint64_t nextData =
      leadIn.Unfinished() ? UINT64_MAX : SaturatingAdd(body, leadIn.nextSegmentOffset);
  if (piece_ && !leadIn.Unfinished() && nextData > dataSize_) return CutPiece(segmentData);
  if (rawStart > dataSize_) {
    if (indexWalk_) return OutOfStep();
    if (AtGrowingEnd()) return false;
    zrfRaise(ZRF_ERR_TOO_LARGE);
  }
  const bool cutShort = leadIn.Unfinished() || nextData > dataSize_;

  // Move on in the walked file.
  const uint64_t segmentStart = pos_;
  if (indexWalk_) {
    pos_ = SaturatingAdd(SaturatingAdd(pos_, LEAD_IN_SIZE), leadIn.rawDataOffset);
    dataPos_ = nextData;
  } else {
    pos_ = nextData;
    dataPos_ = nextData;
  }
  // An index segment always holds its metadata; one that runs past the end
  // of the index file does not belong to it.
  if (indexWalk_ && pos_ > walkedSize_) return OutOfStep();
  if (cutShort) file_.indexUse.lastSegmentIncomplete = true;

  const uint8_t* metadata = nullptr;
  if (leadIn.Has(TOC_HAS_METADATA)) {
    const uint64_t metadataStart = segmentStart + LEAD_IN_SIZE;
    if (leadIn.rawDataOffset > walkedSize_ - metadataStart) {
      if (indexWalk_) return OutOfStep();
      if (AtGrowingEnd()) return false;
      zrfRaise(ZRF_ERR_TOO_LARGE);
    }
    metadata = window_.Bytes(metadataStart, leadIn.rawDataOffset);
  }
  const zrfRawRegion region = zrfRawRegionOf(segmentData, leadIn, dataSize_);
  merger_.Segment(leadIn, metadata, newList, region, cutShort);
  state_.Merged(segmentData, nextData, cutShort, metadata, metadata != nullptr ? leadIn.rawDataOffset : 0);
  if (indexWalk_ && !sample_.Segment(segmentStart, segmentData, pos_ - segmentStart, nextData - segmentData)) {
    return OutOfStep();
  }
  if (indexWalk_ && metadata == nullptr && !cutShort && leadIn.rawDataOffset == 0) {
    SameLeadIns(leadInBytes, leadIn);
  }
  progress_.At(pos_);
  return !leadIn.Unfinished() && pos_ < walkedSize_;
}

void zrfWalker::SameLeadIns(const uint8_t* bytes, const zrfLeadIn& leadIn) {
  // Each such segment is LEAD_IN_SIZE bytes of the index file and `stride`
  // bytes of the data file; the one before it ended inside both.
  const uint64_t stride = LEAD_IN_SIZE + leadIn.nextSegmentOffset;
  const uint64_t sampleFrom = sample_.NextCheck();
  uint64_t pos = pos_;
  uint64_t dataPos = dataPos_;
  uint64_t count = 0;
  while (pos < sampleFrom && walkedSize_ - pos >= LEAD_IN_SIZE && dataSize_ - dataPos >= stride &&
         std::memcmp(window_.Bytes(pos, LEAD_IN_SIZE), bytes, LEAD_IN_SIZE) == 0) {
    pos += LEAD_IN_SIZE;
    dataPos += stride;
    ++count;
  }
  if (count == 0) return;
  defrag_.Segments(leadIn, true, walkedSize_, dataSize_, count);
  const uint64_t body = SaturatingAdd(dataPos_, LEAD_IN_SIZE);
  merger_.SameSegments(leadIn, {body, body + leadIn.nextSegmentOffset}, stride, count);
  state_.MergedEvenly(dataPos_, stride, count);
  sample_.Skipped(pos - LEAD_IN_SIZE, dataPos - stride, LEAD_IN_SIZE, stride);
  pos_ = pos;
  dataPos_ = dataPos;
}

void zrfWalker::Run() {
  defrag_.Begin(dataSize_);
  if (walkedSize_ > 0) {
    while (Step()) {
    }
  }
  merger_.Finish();
  progress_.End();
  if (indexWalk_ && !file_.indexUse.indexOutOfStep && dataPos_ != UINT64_MAX && dataPos_ != dataSize_) {
    file_.indexUse.indexOutOfStep = true;
  }
  if (indexWalk_ && !file_.indexUse.indexOutOfStep && !sample_.Finish()) file_.indexUse.indexOutOfStep = true;
  state_.Ended(file_, piece_);
  zrfMutexLock io(file_.lockA);
  if (indexWalk_) {
    file_.SeekIndex(0, zrfSeekFromStart);
  } else {
    file_.SeekData(0, zrfSeekFromStart);
  }
}

}  // namespace

void zrfWalkFile(zrfFile& file, bool numberClashes, zrfWalkState* keep) {
  if (!file.io.dataHandle || (file.indexUse.useIndex && !file.io.indexHandle)) zrfRaise(ZRF_ERR_GENERIC);
  zrfWalkState own;
  zrfWalkState& state = keep != nullptr ? *keep : own;
  state.Start(file, numberClashes, keep != nullptr);
  zrfWalker(file, state, false).Run();
}

void zrfWalkOn(zrfFile& file, zrfWalkState& state) {
  if (!state.CanGoOn() || !file.io.dataHandle) zrfRaise(ZRF_ERR_GENERIC);
  zrfWalker(file, state, true).Run();
}
