#include "loader/zrfDefragCheck.h"

#include "model/zrfFile.h"

bool zrfDefragCheck::Open() const { return file_.defrag.checkEnabled && !file_.defrag.decided; }

void zrfDefragCheck::Decide(bool needed) {
  file_.defrag.decided = true;
  file_.defrag.needed = needed;
}

void zrfDefragCheck::Begin(uint64_t dataSize) {
  if (Open() && dataSize <= file_.defrag.sizeThreshold) Decide(false);
}

void zrfDefragCheck::Segment(const zrfLeadIn& leadIn, bool indexUsed, uint64_t indexSize,
                             uint64_t dataSize) {
  if (!Open()) return;
  // Raw data written directly by an acquisition device is laid out for its
  // reader; rewriting it would gain nothing.
  if (leadIn.Has(TOC_VOREX_RAW_DATA)) {
    Decide(false);
    return;
  }
  ++segments_;
  if (segments_ == 2 && indexUsed && dataSize != 0 &&
      static_cast<double>(indexSize) / static_cast<double>(dataSize) > file_.defrag.ratioThreshold) {
    Decide(true);
    return;
  }
  if (segments_ > file_.defrag.segmentThreshold) Decide(true);
}
