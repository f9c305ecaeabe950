#include "loader/zrfWalkState.h"

#include <cstring>

#include "format/zrfFormatConstants.h"
#include "loader/zrfPiece.h"
#include "loader/zrfSegmentMerger.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"

zrfWalkState::zrfWalkState() = default;
zrfWalkState::~zrfWalkState() = default;

void zrfWalkState::Start(zrfFile& file, bool numberClashes, bool kept) {
  merger = std::make_unique<zrfSegmentMerger>(file, zrfIsPiece(*file.io.dataHandle), numberClashes);
  kept_ = kept;
  canGoOn_ = cut_ = false;
  dataEnd_ = lastLeadIn_ = nextSample_ = 0;
  sampled_.clear();
  leadIns_.clear();
  metadataTooLarge_ = false;
  metadataSpans_.clear();
  metadata_.clear();
}

void zrfWalkState::Merged(uint64_t segmentStart, uint64_t next, bool cutShort, const uint8_t* metadata,
                          uint64_t metadataLength) {
  if (cutShort) cut_ = true;
  if (cut_) return;
  if (kept_ && metadata != nullptr && metadataLength != 0 && !metadataTooLarge_) {
    KeepMetadata(segmentStart, metadata, metadataLength);
  }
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
  canGoOn_ = kept_ && !cut_ && !metadataTooLarge_ && !piece && dataEnd_ != 0 && !file.indexUse.indexOutOfStep && file.skippedSubObjects.empty();
  objectSlots_ = file.model.IdLimit();
  objectCount_ = file.model.Count();
  // Read without raising: a walk that cannot go on later still succeeded.
  if (canGoOn_) canGoOn_ = ReadLeadIns(file, leadIns_);
}

bool zrfWalkState::LeadInsUnchanged(zrfFile& file) const {
  std::vector<uint8_t> now;
  return ReadLeadIns(file, now) && now == leadIns_ && MetadataUnchanged(file);
}

void zrfWalkState::KeepMetadata(uint64_t segmentStart, const uint8_t* metadata, uint64_t length) {
  if (length > kMaxKeptMetadata - metadata_.size() || metadataSpans_.size() == kMaxKeptSpans) {
    metadataTooLarge_ = true;
    metadataSpans_.clear();
    metadata_.clear();
    metadata_.shrink_to_fit();
    return;
  }
  metadataSpans_.emplace_back(segmentStart + LEAD_IN_SIZE, length);
  metadata_.insert(metadata_.end(), metadata, metadata + length);
}

bool zrfWalkState::MetadataUnchanged(zrfFile& file) const {
  std::vector<uint8_t> now;
  const uint8_t* kept = metadata_.data();
  for (const auto& [at, length] : metadataSpans_) {
    now.resize(length);
    uint64_t got = 0;
    if (!file.io.dataHandle->ReadAt(now.data(), at, length, &got)) return false;
    if (std::memcmp(now.data(), kept, length) != 0) return false;
    kept += length;
  }
  return true;
}

bool zrfWalkState::ReadLeadIns(zrfFile& file, std::vector<uint8_t>& bytes) const {
  bytes.assign((sampled_.size() + 1) * LEAD_IN_SIZE, 0);
  uint8_t* next = bytes.data();
  uint64_t got = 0;
  for (uint64_t at : sampled_) {
    if (!file.io.dataHandle->ReadAt(next, at, LEAD_IN_SIZE, &got)) return false;
    next += LEAD_IN_SIZE;
  }
  return file.io.dataHandle->ReadAt(next, lastLeadIn_, LEAD_IN_SIZE, &got);
}

bool zrfWalkState::ModelAsLeft(const zrfFile& file) const {
  if (file.model.IdLimit() != objectSlots_ || file.model.Count() != objectCount_) return false;
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* obj = file.model.At(id);
    if (obj != nullptr && (obj->twin != nullptr || !obj->builtScalers.Empty())) return false;
  }
  return true;
}
