#include "loader/zrfWalkState.h"

#include <algorithm>
#include <cstring>

#include "base/zrfException.h"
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
  checkedSamples_ = 0;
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
    const uint64_t at =
        nextSample_ <= first ? first : first + (nextSample_ - first + stride - 1) / stride * stride;
    Merged(at, at + stride, false);
  }
  lastLeadIn_ = last;
  dataEnd_ = last + stride;
}

void zrfWalkState::Ended(zrfFile& file, bool piece) {
  canGoOn_ = kept_ && !cut_ && !metadataTooLarge_ && !piece && dataEnd_ != 0 &&
             !file.indexUse.indexOutOfStep && file.skippedSubObjects.empty();
  objectSlots_ = file.model.IdLimit();
  objectCount_ = file.model.Count();
  // Read without raising: a walk that cannot go on later still succeeded.
  if (!canGoOn_) return;
  // The lead-ins LeadInsUnchanged() found as they were are read again only
  // when the walk started at the beginning.
  const size_t from = std::min(checkedSamples_, sampled_.size());
  leadIns_.resize((sampled_.size() + 1) * LEAD_IN_SIZE);
  std::vector<zrfSpan> spans = LeadInSpans(leadIns_.data(), from);
  try {
    canGoOn_ = ReadSpans(file, spans);
  } catch (const zrfException&) {
    canGoOn_ = false;  // the walk stands; only walking on later is given up
  }
}

bool zrfWalkState::LeadInsUnchanged(zrfFile& file) {
  std::vector<uint8_t> leadIns(leadIns_.size()), metadata(metadata_.size());
  std::vector<zrfSpan> spans = LeadInSpans(leadIns.data(), 0);
  uint8_t* next = metadata.data();
  for (const auto& [at, length] : metadataSpans_) {
    spans.push_back(zrfSpan{at, length, next});
    next += length;
  }
  if (!ReadSpans(file, spans) || leadIns != leadIns_ || metadata != metadata_) return false;
  // Ended() after walking on needs to read only the lead-ins sampled since.
  checkedSamples_ = sampled_.size();
  return true;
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

std::vector<zrfWalkState::zrfSpan> zrfWalkState::LeadInSpans(uint8_t* bytes, size_t from) const {
  std::vector<zrfSpan> spans;
  for (size_t k = from; k < sampled_.size(); ++k) {
    spans.push_back(zrfSpan{sampled_[k], LEAD_IN_SIZE, bytes + k * LEAD_IN_SIZE});
  }
  spans.push_back(zrfSpan{lastLeadIn_, LEAD_IN_SIZE, bytes + sampled_.size() * LEAD_IN_SIZE});
  return spans;
}

bool zrfWalkState::ReadSpans(zrfFile& file, std::vector<zrfSpan>& spans) {
  std::sort(spans.begin(), spans.end(), [](const zrfSpan& a, const zrfSpan& b) { return a.at < b.at; });
  std::vector<uint8_t> joined;
  uint64_t got = 0;
  for (size_t first = 0, last = 0; first < spans.size(); first = last) {
    // The spans from `first` on that one read of [start, end) covers.
    const uint64_t start = spans[first].at;
    uint64_t end = start + spans[first].length;
    for (last = first + 1; last < spans.size(); ++last) {
      const uint64_t spanEnd = std::max(end, spans[last].at + spans[last].length);
      if (spans[last].at > end + kJoinGap || spanEnd - start > kMaxJoinedRead) break;
      end = spanEnd;
    }
    joined.resize(end - start);
    if (!file.io.dataHandle->ReadAt(joined.data(), start, end - start, &got)) return false;
    for (size_t k = first; k < last; ++k) {
      std::memcpy(spans[k].into, joined.data() + (spans[k].at - start), spans[k].length);
    }
  }
  return true;
}

bool zrfWalkState::ModelAsLeft(const zrfFile& file) const {
  if (file.model.IdLimit() != objectSlots_ || file.model.Count() != objectCount_) return false;
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* obj = file.model.At(id);
    if (obj != nullptr && (obj->twin != nullptr || !obj->builtScalers.Empty())) return false;
  }
  return true;
}
