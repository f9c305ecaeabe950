#include "maint/zrfLeadInScan.h"

#include <cerrno>

#include "base/zrfThrow.h"
#include "io/zrfFileHandle.h"

namespace {

uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace

bool zrfLeadInScan::Next(zrfSegmentSpan* segment) {
  if (position_ >= size_) return false;
  if (size_ - position_ < LEAD_IN_SIZE) zrfRaise(ZRF_ERR_READ_FAILED);
  uint8_t bytes[LEAD_IN_SIZE];
  handle_.Seek(static_cast<int64_t>(position_), SEEK_SET);
  uint64_t got = 0;
  errno = 0;
  if (!handle_.Read(bytes, LEAD_IN_SIZE, &got) || got != LEAD_IN_SIZE) zrfRaise(ZRF_ERR_READ_FAILED);

  segment->start = position_;
  segment->leadIn = zrfDecodeLeadIn(bytes, LEAD_IN_SIZE);
  const uint64_t body = position_ + LEAD_IN_SIZE;
  if (indexFile_) {
    segment->end = SaturatingAdd(body, segment->leadIn.rawDataOffset);
  } else {
    segment->end = segment->leadIn.Unfinished() ? size_ : SaturatingAdd(body, segment->leadIn.nextSegmentOffset);
  }
  position_ = segment->end;
  return true;
}

uint64_t zrfCountSegments(zrfLeadInScan& scan, uint64_t from, uint64_t to, uint64_t limit) {
  scan.Seek(from);
  uint64_t count = 0;
  zrfSegmentSpan segment;
  while (count < limit && scan.Position() < to && scan.Next(&segment)) ++count;
  return count;
}

bool zrfStartsObjectList(const zrfLeadIn& leadIn) {
  return leadIn.Has(TOC_HAS_METADATA) && leadIn.Has(TOC_NEW_OBJECT_LIST);
}
