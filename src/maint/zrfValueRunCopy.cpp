#include "maint/zrfValueRunCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/zrfCheckedMath.h"
#include "base/zrfThrow.h"
#include "format/zrfIdx.h"
#include "io/zrfFileHandle.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "maint/zrfRunChunks.h"
#include "reader/zrfValueSwap.h"

namespace {

// The copy buffer: the most that one read takes in and one write gives out.
constexpr uint64_t kBlockBytes = 4ull << 20;
// Bytes between two stretches of values that one read takes along rather
// than reading them apart: copying this much costs about one system call.
constexpr uint64_t kMaxGap = 4096;
// Blocks handed on hold a multiple of this many values (a multiple of the
// stream's buffer size in bytes), so that each is written with one call.
constexpr uint64_t kWriteUnitValues = 4096;

// Values of one chunk that the run takes: `count` values, `step` bytes
// apart (the width for contiguous values), the first at `position`.
struct zrfValueSpan {
  uint64_t position;
  uint64_t count;
  uint64_t step;
};

// Collects spans in file order, reads neighbouring ones with one positioned
// read into the buffer, packs their values and hands full buffers on.
class zrfRunCopier {
 public:
  zrfRunCopier(zrfFile& file, const zrfValueRunFormat& format, const zrfByteSink& sink)
      : file_(file),
        format_(format),
        sink_(sink),
        unit_(kWriteUnitValues * format.width),
        pieceLimit_(std::max(kBlockBytes, format.width)),
        capacity_(pieceLimit_ + unit_) {}

  // Takes a span of any length, in pieces that fit the buffer.
  void Add(const zrfValueSpan& span);
  // Reads what is pending and hands every value on.
  void Finish() {
    ReadBatch();
    Drain(true);
  }

 private:
  uint64_t Extent(const zrfValueSpan& span) const { return (span.count - 1) * span.step + format_.width; }
  void AddPiece(const zrfValueSpan& span);
  void ReadBatch();
  // Grows the buffer (at most to the capacity) to hold `bytes`: a short
  // run, as most channels of a many-channel file have, takes only its size.
  void Reserve(uint64_t bytes);
  // Hands on the packed values: all of them, or whole write units, keeping
  // the rest (less than a unit) at the buffer's start.
  void Drain(bool all);

  zrfFile& file_;
  const zrfValueRunFormat& format_;
  const zrfByteSink& sink_;
  const uint64_t unit_;
  // The most bytes one piece of a span covers: it fits beside an undrained
  // rest of less than a unit.
  const uint64_t pieceLimit_;
  const uint64_t capacity_;
  std::vector<uint8_t> buffer_;
  uint64_t fill_ = 0;  // packed values at the buffer's start
  std::vector<zrfValueSpan> batch_;
  uint64_t batchStart_ = 0;
  uint64_t batchEnd_ = 0;
};

void zrfRunCopier::Add(const zrfValueSpan& span) {
  const uint64_t width = format_.width;
  // Values far apart are read one by one: a read of what lies between them
  // would cost more than a read of each.
  // So are values that overlap, as the index of a damaged file may say.
  if (span.step < width || span.step - width > kMaxGap) {
    for (uint64_t k = 0; k < span.count; ++k) {
      AddPiece({zrfCheckedAdd(span.position, zrfCheckedMul(k, span.step)), 1, width});
    }
    return;
  }
  const uint64_t perPiece = (pieceLimit_ - width) / span.step + 1;
  for (uint64_t done = 0; done < span.count; done += perPiece) {
    const uint64_t n = std::min(perPiece, span.count - done);
    AddPiece({zrfCheckedAdd(span.position, zrfCheckedMul(done, span.step)), n, span.step});
  }
}

void zrfRunCopier::AddPiece(const zrfValueSpan& span) {
  const uint64_t extent = Extent(span);
  const uint64_t end = zrfCheckedAdd(span.position, extent);
  if (!batch_.empty()) {
    const bool near = span.position >= batchEnd_ && span.position - batchEnd_ <= kMaxGap;
    if (!near || end - batchStart_ > capacity_ - fill_) ReadBatch();
  }
  if (extent > capacity_ - fill_) Drain(false);
  if (batch_.empty()) batchStart_ = span.position;
  const uint64_t width = format_.width;
  // Contiguous values that continue the last span join it: chunks of a few
  // values each, laid end to end, stay one span.
  if (!batch_.empty() && span.position == batchEnd_ && span.step == width && batch_.back().step == width) {
    batch_.back().count += span.count;
  } else {
    batch_.push_back(span);
  }
  batchEnd_ = end;
}

void zrfRunCopier::ReadBatch() {
  if (batch_.empty()) return;
  const uint64_t length = batchEnd_ - batchStart_;
  Reserve(fill_ + length);
  uint8_t* const read = buffer_.data() + fill_;
  uint64_t got = 0;
  {
    const zrfMutexLock io(file_.lockA);
    errno = 0;
    if (!file_.io.dataHandle->ReadAt(read, batchStart_, length, &got)) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
  }
  // Packed in file order: every value moves towards the buffer's start, so
  // none is overwritten before it moved.
  const uint64_t width = format_.width;
  uint8_t* out = read;
  for (const zrfValueSpan& span : batch_) {
    const uint8_t* in = read + (span.position - batchStart_);
    if (span.step == width) {
      const uint64_t bytes = span.count * width;
      if (out != in) std::memmove(out, in, bytes);
      out += bytes;
    } else {
      for (uint64_t k = 0; k < span.count; ++k, out += width) std::memmove(out, in + k * span.step, width);
    }
  }
  fill_ = static_cast<uint64_t>(out - buffer_.data());
  batch_.clear();
}

void zrfRunCopier::Reserve(uint64_t bytes) {
  if (bytes <= buffer_.size()) return;
  buffer_.resize(std::min(capacity_, std::max(bytes, 2 * buffer_.size())));
}

void zrfRunCopier::Drain(bool all) {
  const uint64_t handed = all ? fill_ : fill_ - fill_ % unit_;
  if (handed == 0) return;
  if (format_.swap) zrfReverseValues(buffer_.data(), handed / format_.width, format_.type, format_.width);
  sink_(buffer_.data(), handed);
  fill_ -= handed;
  std::memmove(buffer_.data(), buffer_.data() + handed, fill_);
}

}  // namespace

void zrfCopyValueRun(zrfFile& file, const zrfObj& channel, uint64_t first, uint64_t count,
                     const zrfValueRunFormat& format, const zrfByteSink& sink) {
  if (!file.io.dataHandle) zrfRaise(ZRF_ERR_BAD_HANDLE);
  if (format.width == 0 || count == 0) return;
  const zrfObj& holder = channel.twin != nullptr ? *channel.twin : channel;
  zrfRunCopier copier(file, format, sink);
  zrfForEachRunChunk(holder, first, count, [&](const zrfRunChunk& part) {
    const uint64_t stride = part.idx->ValueStrideOf(part.chunk);
    const uint64_t step = stride != 0 ? stride : format.width;
    copier.Add({zrfCheckedAdd(part.idx->ChunkPos(part.chunk), zrfCheckedMul(part.head, step)), part.taken, step});
  });
  copier.Finish();
}
