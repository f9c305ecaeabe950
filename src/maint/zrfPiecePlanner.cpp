#include "maint/zrfPiecePlanner.h"

#include <algorithm>

#include "maint/zrfLeadInScan.h"

namespace {

// The bytes of the whole segments from `position` that fit in `length`;
// the first segment counts even when it is longer.
uint64_t WholeSegmentsIn(zrfLeadInScan& scan, uint64_t size, uint64_t position, uint64_t length) {
  scan.Seek(position);
  const uint64_t limit = length > size - position ? size : position + length;
  uint64_t end = position;
  zrfSegmentSpan segment;
  while (scan.Next(&segment)) {
    const uint64_t segmentEnd = std::min(segment.end, size);
    if (end != position && segmentEnd > limit) break;
    end = segmentEnd;
    if (end >= limit) break;
  }
  return end - position;
}

// Where a piece that should end near `want` ends: the last place up to
// `want` before a segment that starts a new object list, else the first
// such place after it, else the end of the file.
uint64_t CutPlace(zrfLeadInScan& scan, uint64_t size, uint64_t position, uint64_t want) {
  scan.Seek(position);
  uint64_t best = 0;
  bool first = true;
  zrfSegmentSpan segment;
  while (scan.Next(&segment)) {
    if (!first) {
      const uint64_t place = segment.start;
      if (zrfStartsObjectList(segment.leadIn)) {
        if (place > want) return best != 0 ? best : place;
        best = place;
      } else if (place > want && best != 0) {
        return best;
      }
    }
    first = false;
    if (segment.end >= size) break;
  }
  return size <= want || best == 0 ? size : best;
}

}  // namespace

zrfPiece zrfPlanPiece(zrfLeadInScan& scan, uint64_t size, uint64_t position,
                      const zrfDefragTuning& tuning) {
  const uint64_t remaining = size - position;
  const uint64_t threshold = std::max<uint64_t>(tuning.sizeThreshold, 1);
  const uint64_t pieceLength = std::max<uint64_t>(tuning.pieceLength, 1);

  uint64_t target = remaining;
  bool inMemory = true;
  if (remaining > threshold) {
    const uint64_t counted =
        zrfCountSegments(scan, position, position + threshold, tuning.segmentsPerPiece);
    if (counted >= tuning.segmentsPerPiece) {
      target = threshold;
    } else {
      inMemory = false;
      const bool fewLeft = remaining / 2 < pieceLength;
      const uint64_t length = fewLeft ? remaining : pieceLength;
      target = length >= threshold && counted >= 1 ? length
                                                   : WholeSegmentsIn(scan, size, position, length);
    }
  }

  zrfPiece piece;
  piece.start = position;
  const uint64_t want = position + std::max<uint64_t>(target, 1);
  piece.length = CutPlace(scan, size, position, std::min(want, size)) - position;
  piece.inMemory = inMemory && piece.length <= target;
  return piece;
}
