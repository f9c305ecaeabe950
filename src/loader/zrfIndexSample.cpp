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
// When every segment is compared, segments up to this length are compared
// from blocks of the data file of kDataBlock bytes, each holding the headers
// of many segments; longer ones, and those of a sample, read their header
// alone, so that raw data is not read in vain.
constexpr uint64_t kShortSegment = 4 * 1024;
constexpr uint64_t kDataBlock = 1024 * 1024;

}  // namespace

zrfIndexSample::zrfIndexSample(zrfFile& file, zrfHeaderWindow& index, uint64_t indexSize, uint64_t dataSize,
                               bool everySegment)
    : file_(file), index_(index), indexSize_(indexSize), dataSize_(dataSize), everySegment_(everySegment) {}

bool zrfIndexSample::Segment(uint64_t indexPos, uint64_t dataPos, uint64_t headerLength,
                             uint64_t segmentLength) {
  last_ = {indexPos, dataPos, headerLength, segmentLength, true, false};
  if (everySegment_) {
    last_.compared = true;
    return Matches(indexPos, dataPos, headerLength, segmentLength);
  }
  if (indexPos < nextCheck_) return true;
  // Move on to the first evenly spread point past this segment.
  const uint64_t step = indexSize_ / (kSpread + 1);
  while (nextCheck_ <= indexPos && checksDone_ <= kSpread) nextCheck_ = step * ++checksDone_;
  if (nextCheck_ <= indexPos) nextCheck_ = UINT64_MAX;
  last_.compared = true;
  return Matches(indexPos, dataPos, headerLength, segmentLength);
}

bool zrfIndexSample::Finish() {
  if (!last_.seen || last_.compared) return true;
  last_.compared = true;
  return Matches(last_.indexPos, last_.dataPos, last_.headerLength, last_.segmentLength);
}

bool zrfIndexSample::Matches(uint64_t indexPos, uint64_t dataPos, uint64_t headerLength,
                             uint64_t segmentLength) {
  if (headerLength < LEAD_IN_SIZE || dataPos > dataSize_ || headerLength > dataSize_ - dataPos) return false;
  for (uint64_t done = kTagSize; done < headerLength;) {
    const uint64_t n = std::min(headerLength - done, kCompareBlock);
    const uint8_t* data = DataBytes(dataPos + done, n, segmentLength);
    if (std::memcmp(index_.Bytes(indexPos + done, n), data, static_cast<size_t>(n)) != 0) return false;
    done += n;
  }
  return true;
}

const uint8_t* zrfIndexSample::DataBytes(uint64_t start, uint64_t length, uint64_t segmentLength) {
  if (start >= blockStart_ && start - blockStart_ <= block_.size() &&
      length <= block_.size() - (start - blockStart_)) {
    return block_.data() + (start - blockStart_);
  }
  // The caller keeps the range inside the data file.
  const bool manySegments = everySegment_ && segmentLength <= kShortSegment && length <= kDataBlock;
  std::vector<uint8_t>& target = manySegments ? block_ : buffer_;
  const uint64_t n = manySegments ? std::min(kDataBlock, dataSize_ - start) : length;
  target.resize(static_cast<size_t>(n));
  {
    zrfMutexLock io(file_.lockA);
    file_.SeekData(static_cast<int64_t>(start), zrfSeekFromStart);
    file_.ReadExactData(target.data(), n);
  }
  if (manySegments) blockStart_ = start;
  return target.data();
}
