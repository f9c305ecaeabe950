#include "loader/zrfIndexRebuild.h"

#include <cstring>
#include <limits>
#include <vector>

#include "base/zrfThrow.h"
#include "format/zrfLeadIn.h"
#include "model/zrfFile.h"

namespace {

constexpr uint64_t kMaxOffset = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// The data file is read, and the index file written, in blocks of this
// size: the headers of many small segments then cost a few system calls.
constexpr uint64_t kBlockSize = 1ull << 20;

// Reads the data file through a block that moves forward with the copy.
class zrfDataBlock {
 public:
  zrfDataBlock(zrfFileHandle& data, uint64_t size) : data_(data), size_(size) {}

  // Up to `length` (at most kBlockSize) bytes from `pos`, fewer at the end
  // of the file; *got says how many. Valid until the next call.
  const uint8_t* At(uint64_t pos, uint64_t length, uint64_t* got) {
    if (pos < start_ || pos - start_ > filled_ || length > filled_ - (pos - start_)) Load(pos);
    const uint64_t inside = filled_ - (pos - start_);
    *got = length < inside ? length : inside;
    return bytes_.data() + (pos - start_);
  }

 private:
  void Load(uint64_t pos) {
    const uint64_t left = pos < size_ ? size_ - pos : 0;
    const uint64_t n = left < kBlockSize ? left : kBlockSize;
    bytes_.resize(static_cast<size_t>(n));
    data_.Seek(static_cast<int64_t>(pos), zrfSeekFromStart);
    filled_ = 0;
    data_.Read(bytes_.data(), n, &filled_);
    start_ = pos;
  }

  zrfFileHandle& data_;
  uint64_t size_;
  std::vector<uint8_t> bytes_;
  uint64_t start_ = 0;
  uint64_t filled_ = 0;
};

// Collects the index file's bytes and writes them a block at a time.
class zrfIndexBlock {
 public:
  explicit zrfIndexBlock(zrfFileHandle& index) : index_(index) { bytes_.reserve(kBlockSize); }

  void Add(const uint8_t* bytes, uint64_t length) {
    if (bytes_.size() + length > kBlockSize) Flush();
    if (length >= kBlockSize) {
      index_.Write(bytes, length);
      return;
    }
    bytes_.insert(bytes_.end(), bytes, bytes + length);
  }

  void Flush() {
    if (!bytes_.empty()) index_.Write(bytes_.data(), bytes_.size());
    bytes_.clear();
  }

 private:
  zrfFileHandle& index_;
  std::vector<uint8_t> bytes_;
};

// Metadata larger than a block, copied piece by piece.
void CopyLargeMetadata(zrfFileHandle& data, uint64_t start, uint64_t length, zrfIndexBlock& out) {
  std::vector<uint8_t> piece;
  data.Seek(static_cast<int64_t>(start), zrfSeekFromStart);
  for (uint64_t left = length; left > 0;) {
    const uint64_t n = left < METADATA_WINDOW ? left : METADATA_WINDOW;
    piece.resize(static_cast<size_t>(n));
    uint64_t got = 0;
    if (!data.Read(piece.data(), n, &got)) zrfRaise(ZRF_ERR_TOO_LARGE);
    out.Add(piece.data(), n);
    left -= n;
  }
}

// Copies the segments' headers; returns when the data file has no more.
void CopyHeaders(zrfFile& file, zrfFileHandle& index) {
  zrfFileHandle& data = *file.io.dataHandle;
  const uint64_t dataSize = data.Size();
  if (dataSize == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  zrfDataBlock in(data, dataSize);
  zrfIndexBlock out(index);
  uint64_t pos = 0;
  while (pos < dataSize) {
    uint64_t got = 0;
    const uint8_t* at = in.At(pos, LEAD_IN_SIZE, &got);
    if (got == 0) break;
    uint8_t leadInBytes[LEAD_IN_SIZE];
    std::memcpy(leadInBytes, at, static_cast<size_t>(got));
    const zrfLeadIn leadIn = zrfDecodeLeadIn(leadInBytes, static_cast<size_t>(got));
    // The metadata must lie inside the data file; checked before anything
    // is allocated for it.
    const uint64_t available = dataSize - pos - LEAD_IN_SIZE;
    if (leadIn.rawDataOffset > available) zrfRaise(ZRF_ERR_TOO_LARGE);

    zrfSetLeadInTag(leadInBytes, zrfFileTag::Index);
    out.Add(leadInBytes, LEAD_IN_SIZE);
    const uint64_t metadataStart = pos + LEAD_IN_SIZE;
    if (leadIn.rawDataOffset > kBlockSize) {
      CopyLargeMetadata(data, metadataStart, leadIn.rawDataOffset, out);
    } else if (leadIn.rawDataOffset > 0) {
      const uint8_t* metadata = in.At(metadataStart, leadIn.rawDataOffset, &got);
      if (got != leadIn.rawDataOffset) zrfRaise(ZRF_ERR_TOO_LARGE);
      out.Add(metadata, got);
    }
    if (leadIn.Unfinished()) break;
    // Every step moves on by at least a lead-in, so the copy ends.
    if (leadIn.nextSegmentOffset > kMaxOffset - pos - LEAD_IN_SIZE) break;
    pos += LEAD_IN_SIZE + leadIn.nextSegmentOffset;
  }
  out.Flush();
}

}  // namespace

void zrfCreateIndexFile(zrfFile& file) {
  if (!file.io.dataHandle || !file.io.indexHandle) zrfRaise(ZRF_ERR_GENERIC);
  zrfFileHandle& index = *file.io.indexHandle;
  zrfMutexLock io(file.lockA);
  index.CloseQuietly();
  if (!index.TryOpen(file.io.indexPath, zrfStreamMode::kCreate)) {
    file.indexUse.useIndex = false;
    return;
  }
  try {
    CopyHeaders(file, index);
    index.Close();
  } catch (...) {
    // Closed by now even when the close was what failed.
    index.CloseQuietly();
    file.Storage().Discard(file.io.indexPath);
    throw;
  }
}
