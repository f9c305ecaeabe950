/*
 * Walks one channel's values as a series of runs, first through the file's indexes, then through
 * the pending buffer. Start picks the first run, and Take or EnterPending describes a run by head_
 * and tail_, the values left out before and after it. Bind must come before a delivery, and each
 * run must be delivered before Step replaces it. Deliveries advance destination_, so the runs land
 * back to back.
 */
#include "bufread/zrfLoadRec.h"

#include <cstring>

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfIdx.h"
#include "model/zrfRawCount.h"
#include "reader/zrfValueSwap.h"
#include "model/zrfObj.h"

namespace {

const std::vector<std::unique_ptr<zrfIdx>>& FileIndexes(const zrfObj& channel) {
  // Static, so that the reference returned for a channel without a twin stays valid.
  static const std::vector<std::unique_ptr<zrfIdx>> none;
  return channel.twin != nullptr ? channel.twin->Indexes() : none;
}

bool HasValues(const zrfIdx& idx) { return idx.valuesPerChunk != 0 && idx.chunkCount != 0; }

}  // namespace

zrfLoadRec::zrfLoadRec(zrfObj& channel) : channel_(channel) {}

void zrfLoadRec::Bind(uint8_t* destination, uint64_t number) {
  start_ = destination;
  destination_ = destination;
  number_ = number;
}

zrfLoadRec::~zrfLoadRec() = default;

const zrfIdx& zrfLoadRec::Idx() const { return *FileIndexes(channel_)[index_]; }

bool zrfLoadRec::Interleaved() const { return Idx().ValueStrideOf(chunk_) != 0; }

uint64_t zrfLoadRec::ValuesPerChunk() const { return Idx().valuesPerChunk; }

void zrfLoadRec::Start(uint64_t first, uint64_t count) {
  done_ = true;
  pending_ = false;
  if (count == 0) return;
  const uint64_t inFile = channel_.twin != nullptr ? zrfTotalCount(*channel_.twin) : 0;
  // Starting at or past the file's last value skips the file: with 30 values there, first = 34
  // begins at pending value 4. With no such pending value the record stays done.
  if (first >= inFile) {
    if (zrfPendingCount(channel_) > first - inFile) EnterPending(first - inFile, count);
    return;
  }

  remaining_ = count;
  const auto& indexes = FileIndexes(channel_);
  uint64_t skip = first;
  for (uint64_t i = 0; i < indexes.size(); ++i) {
    if (!HasValues(*indexes[i])) continue;
    const uint64_t n = indexes[i]->ValueCount();
    // Equality moves on too, as value n is the next index's first. For first = 47, an index of 30
    // values leaves skip = 17; with 5 values per chunk in the next, that is chunk 3, head 2.
    if (skip >= n) {
      skip -= n;
      continue;
    }
    const uint64_t perChunk = indexes[i]->valuesPerChunk;
    Take(i, skip / perChunk, skip % perChunk);
    return;
  }
}

void zrfLoadRec::Take(uint64_t index, uint64_t chunk, uint64_t head) {
  index_ = index;
  chunk_ = chunk;
  head_ = head;
  done_ = false;
  const uint64_t perChunk = ValuesPerChunk();
  // Interleaved values are not adjacent in the file, so each forms its own run. Otherwise, with 10
  // values per chunk, head 3 and 4 remaining, the run takes 4 and leaves tail 3.
  const uint64_t available = Interleaved() ? 1 : perChunk - head;
  const uint64_t take = available < remaining_ ? available : remaining_;
  tail_ = perChunk - head - take;
  remaining_ -= take;
}

void zrfLoadRec::EnterPending(uint64_t start, uint64_t count) {
  const zrfIdx* idx = channel_.LastIdx();
  // Interleaved pending values lie in the handle's segment block, not in
  // the channel's pending buffer.
  if (idx == nullptr || idx->interleaved || idx->valueStride != 0) zrfRaise(ZRF_ERR_READ_FAILED);
  const uint64_t pendingCount = zrfPendingCount(channel_);
  if (start >= pendingCount) {
    done_ = true;
    return;
  }
  const uint64_t take = count < pendingCount - start ? count : pendingCount - start;
  pending_ = true;
  done_ = false;
  head_ = start;
  tail_ = pendingCount - start - take;
  remaining_ = 0;
}

void zrfLoadRec::Step() {
  if (done_) return;
  // A pending run is always the last, because EnterPending takes all it can at once.
  if (pending_ || remaining_ == 0) {
    done_ = true;
    return;
  }
  if (Interleaved() && head_ + 1 < ValuesPerChunk()) {
    Take(index_, chunk_, head_ + 1);
    return;
  }
  if (chunk_ + 1 < Idx().chunkCount) {
    Take(index_, chunk_ + 1, 0);
    return;
  }
  const auto& indexes = FileIndexes(channel_);
  for (uint64_t i = index_ + 1; i < indexes.size(); ++i) {
    if (HasValues(*indexes[i])) {
      Take(i, 0, 0);
      return;
    }
  }
  if (zrfPendingCount(channel_) == 0) {
    done_ = true;
    return;
  }
  // The file is used up with values still wanted, so the rest comes from the start of the pending
  // buffer.
  EnterPending(0, remaining_);
}

uint64_t zrfLoadRec::Position() const {
  if (pending_ || done_) return npos;
  const zrfIdx& idx = Idx();
  const uint64_t stride = Interleaved() ? idx.ValueStrideOf(chunk_) : idx.elementSize;
  return zrfCheckedAdd(idx.ChunkPos(chunk_), zrfCheckedMul(head_, stride));
}

uint64_t zrfLoadRec::Size() const {
  if (pending_ || done_) return 0;
  // What lies between head_ and tail_, in bytes; an interleaved run gives one element.
  return zrfCheckedMul(ValuesPerChunk() - head_ - tail_, Idx().elementSize);
}

uint64_t zrfLoadRec::End() const { return zrfCheckedAdd(Position(), Size()); }

uint64_t zrfLoadRec::PendingBytes() const {
  if (!pending_ || done_) return 0;
  const uint64_t count = zrfPendingCount(channel_) - head_ - tail_;
  return zrfCheckedMul(count, channel_.LastIdx()->elementSize);
}

void zrfLoadRec::DeliverFromFile(const uint8_t* bytes, bool bigEndian) {
  const uint64_t size = Size();
  if (size == 0) return;
  std::memcpy(destination_, bytes, size);
  const zrfIdx& idx = Idx();
  const uint64_t values = size / idx.elementSize;
  // Bytes are reversed in the destination, so the caller's source buffer stays unchanged.
  if (bigEndian) zrfReverseValues(destination_, values, idx.dataType, idx.elementSize);
  destination_ += size;
  delivered_ += values;
}

void zrfLoadRec::DeliverPending() {
  const uint64_t size = PendingBytes();
  if (size == 0) return;
  const uint64_t width = channel_.LastIdx()->elementSize;
  const uint64_t offset = zrfCheckedMul(head_, width);
  const std::vector<uint8_t>& pending = channel_.PendingRaw();
  // The buffer, not only the index, bounds what can be copied.
  const uint64_t held = offset < pending.size() ? pending.size() - offset : 0;
  const uint64_t n = size < held ? size : held;
  if (n == 0) return;
  std::memcpy(destination_, pending.data() + offset, n);
  destination_ += n;
  // Counts what was really copied, which can be less than the run promised.
  delivered_ += n / width;
}
