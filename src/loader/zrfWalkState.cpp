#include "loader/zrfWalkState.h"

#include <cstring>

#include "format/zrfFormatConstants.h"
#include "loader/zrfPiece.h"
#include "loader/zrfSegmentMerger.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"

zrfWalkState::zrfWalkState() = default;
zrfWalkState::~zrfWalkState() = default;

void zrfWalkState::Start(zrfFile& file, bool numberClashes) {
  merger = std::make_unique<zrfSegmentMerger>(file, zrfIsPiece(*file.dataHandle), numberClashes);
  canGoOn_ = cut_ = false;
  dataEnd_ = lastLeadIn_ = nextSample_ = 0;
  sampled_.clear();
  leadIns_.clear();
  metadataSpans_.clear();
  metadata_.clear();
}

void zrfWalkState::Merged(uint64_t segmentStart, uint64_t next, bool cutShort, const uint8_t* metadata,
                          uint64_t metadataLength) {
  if (cutShort) cut_ = true;
  if (cut_) return;
  if (metadata != nullptr && metadataLength != 0) {
    metadataSpans_.emplace_back(segmentStart + LEAD_IN_SIZE, metadataLength);
    metadata_.insert(metadata_.end(), metadata, metadata + metadataLength);
  }
  if (segmentStart >= nextSample_) {
    sampled_.push_back(segmentStart);
    nextSample_ = segmentStart < kSampleStart ? kSampleStart : 2 * segmentStart;
  }
  lastLeadIn_ = segmentStart;
  dataEnd_ = next;
}

void zrfWalkState::Ended(zrfFile& file, bool piece) {
  canGoOn_ = !cut_ && !piece && dataEnd_ != 0 && !file.indexOutOfStep && file.skippedSubObjects.empty();
  objectSlots_ = file.model.IdLimit();
  objectCount_ = file.model.Count();
  // Read without raising: a walk that cannot go on later still succeeded.
  if (canGoOn_) canGoOn_ = ReadLeadIns(file, leadIns_);
}

bool zrfWalkState::LeadInsUnchanged(zrfFile& file) const {
  std::vector<uint8_t> now;
  return ReadLeadIns(file, now) && now == leadIns_ && MetadataUnchanged(file);
}

bool zrfWalkState::MetadataUnchanged(zrfFile& file) const {
  std::vector<uint8_t> now;
  const uint8_t* kept = metadata_.data();
  for (const auto& [at, length] : metadataSpans_) {
    now.resize(length);
    uint64_t got = 0;
    if (!file.dataHandle->ReadAt(now.data(), at, length, &got)) return false;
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
    if (!file.dataHandle->ReadAt(next, at, LEAD_IN_SIZE, &got)) return false;
    next += LEAD_IN_SIZE;
  }
  return file.dataHandle->ReadAt(next, lastLeadIn_, LEAD_IN_SIZE, &got);
}

bool zrfWalkState::ModelAsLeft(const zrfFile& file) const {
  if (file.model.IdLimit() != objectSlots_ || file.model.Count() != objectCount_) return false;
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* obj = file.model.At(id);
    if (obj != nullptr && (obj->twin != nullptr || !obj->builtScalers.Empty())) return false;
  }
  return true;
}
