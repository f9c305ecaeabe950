#include "loader/zrfWalkState.h"

#include "base/zrfException.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfLeadIn.h"
#include "loader/zrfPiece.h"
#include "loader/zrfSegmentMerger.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"

zrfWalkState::zrfWalkState() = default;
zrfWalkState::~zrfWalkState() = default;

void zrfWalkState::Start(zrfFile& file, bool numberClashes, bool kept) {
  merger = std::make_unique<zrfSegmentMerger>(file, zrfIsPiece(*file.dataHandle), numberClashes);
  kept_ = kept;
  canGoOn_ = cut_ = false;
  dataEnd_ = lastLeadIn_ = nextSample_ = 0;
  sampled_.clear();
  leadIns_.clear();
}

void zrfWalkState::Merged(uint64_t segmentStart, uint64_t next, bool cutShort) {
  if (cutShort) cut_ = true;
  if (cut_) return;
  if (segmentStart >= nextSample_) {
    sampled_.push_back(segmentStart);
    nextSample_ = segmentStart < kSampleStart ? kSampleStart : 2 * segmentStart;
  }
  lastLeadIn_ = segmentStart;
  dataEnd_ = next;
}

void zrfWalkState::MergedEvenly(uint64_t first, uint64_t stride, uint64_t count) {
  if (cut_ || count == 0) return;
  const uint64_t last = first + (count - 1) * stride;
  while (nextSample_ <= last) {
    // The first of the segments that starts at or after the sample point.
    const uint64_t at = nextSample_ <= first ? first : first + (nextSample_ - first + stride - 1) / stride * stride;
    Merged(at, at + stride, false);
  }
  lastLeadIn_ = last;
  dataEnd_ = last + stride;
}

void zrfWalkState::Ended(zrfFile& file, bool piece) {
  canGoOn_ = kept_ && !cut_ && !piece && dataEnd_ != 0 && !file.indexOutOfStep && file.skippedSubObjects.empty();
  objectSlots_ = file.model.IdLimit();
  objectCount_ = file.model.Count();
  // Read without raising: a walk that cannot go on later still succeeded.
  if (canGoOn_) canGoOn_ = ReadLeadIns(file, leadIns_);
}

bool zrfWalkState::LeadInsUnchanged(zrfFile& file) const {
  std::vector<uint8_t> now;
  return ReadLeadIns(file, now) && now == leadIns_;
}

bool zrfWalkState::ReadLeadIns(zrfFile& file, std::vector<uint8_t>& bytes) const {
  bytes.clear();
  for (uint64_t at : sampled_) {
    if (!ReadSegmentHead(file, at, bytes)) return false;
  }
  return ReadSegmentHead(file, lastLeadIn_, bytes);
}

bool zrfWalkState::ReadSegmentHead(zrfFile& file, uint64_t at, std::vector<uint8_t>& bytes) {
  const size_t start = bytes.size();
  bytes.resize(start + LEAD_IN_SIZE);
  uint64_t got = 0;
  if (!file.dataHandle->ReadAt(bytes.data() + start, at, LEAD_IN_SIZE, &got)) return false;
  uint64_t metadata = 0;
  try {
    metadata = zrfDecodeLeadIn(bytes.data() + start, LEAD_IN_SIZE).rawDataOffset;
  } catch (const zrfException&) {
    return false;  // no lead-in there any more
  }
  const uint64_t n = metadata < kMetadataSample ? metadata : kMetadataSample;
  bytes.resize(start + LEAD_IN_SIZE + n);
  return n == 0 || file.dataHandle->ReadAt(bytes.data() + start + LEAD_IN_SIZE, at + LEAD_IN_SIZE, n, &got);
}

bool zrfWalkState::ModelAsLeft(const zrfFile& file) const {
  if (file.model.IdLimit() != objectSlots_ || file.model.Count() != objectCount_) return false;
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* obj = file.model.At(id);
    if (obj != nullptr && (obj->twin != nullptr || !obj->builtScalers.Empty())) return false;
  }
  return true;
}
