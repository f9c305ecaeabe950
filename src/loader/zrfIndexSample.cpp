#include "loader/zrfIndexSample.h"

#include <algorithm>
#include <cstring>

#include "format/zrfFormatConstants.h"
#include "loader/zrfHeaderWindow.h"
#include "model/zrfFile.h"

namespace {

// The tags differ by design ("ZRFm" in the data file, "ZRFh" in the index).
constexpr uint64_t kTagSize = 4;
// Long metadata is compared in pieces of this size.
constexpr uint64_t kCompareBlock = 64 * 1024;

}  // namespace

zrfIndexSample::zrfIndexSample(zrfFile& file, zrfHeaderWindow& index, uint64_t indexSize, uint64_t dataSize,
                               bool everySegment)
    : file_(file), index_(index), indexSize_(indexSize), dataSize_(dataSize), everySegment_(everySegment) {}

bool zrfIndexSample::Segment(uint64_t indexPos, uint64_t dataPos, uint64_t headerLength) {
  last_ = {indexPos, dataPos, headerLength, true, false};
  if (everySegment_) {
    last_.compared = true;
    return Matches(indexPos, dataPos, headerLength);
  }
  if (indexPos < nextCheck_) return true;
  // Move on to the first evenly spread point past this segment.
  const uint64_t step = indexSize_ / (kSpread + 1);
  while (nextCheck_ <= indexPos && checksDone_ <= kSpread) nextCheck_ = step * ++checksDone_;
  if (nextCheck_ <= indexPos) nextCheck_ = UINT64_MAX;
  last_.compared = true;
  return Matches(indexPos, dataPos, headerLength);
}

bool zrfIndexSample::Finish() {
  if (!last_.seen || last_.compared) return true;
  last_.compared = true;
  return Matches(last_.indexPos, last_.dataPos, last_.headerLength);
}

bool zrfIndexSample::Matches(uint64_t indexPos, uint64_t dataPos, uint64_t headerLength) {
  if (headerLength < LEAD_IN_SIZE || dataPos > dataSize_ || headerLength > dataSize_ - dataPos) return false;
  buffer_.resize(static_cast<size_t>(std::min(headerLength, kCompareBlock)));
  for (uint64_t done = kTagSize; done < headerLength;) {
    const uint64_t n = std::min(headerLength - done, kCompareBlock);
    {
      zrfMutexLock io(file_.lockA);
      file_.SeekData(static_cast<int64_t>(dataPos + done), 0);
      file_.ReadExactData(buffer_.data(), n);
    }
    if (std::memcmp(index_.Bytes(indexPos + done, n), buffer_.data(), static_cast<size_t>(n)) != 0) return false;
    done += n;
  }
  return true;
}
