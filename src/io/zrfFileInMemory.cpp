/*
 * Keeps a file's bytes in a list of separately allocated blocks, so that growing never copies what
 * is already stored. Open fills initial blocks of one fixed size from a caller's buffer or from a
 * window of a disk file, as Configure noted beforehand; writes past them add blocks of blockSize_.
 * Locate maps a position to its block, and CopyIn, CopyOut and Contents walk the blocks through
 * it. Throughout, position_ stays within size_, and size_ within Capacity.
 */
#include "io/zrfFileInMemory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "base/zrfThrow.h"
#include "io/zrfInMemoryParam.h"

namespace {

constexpr uint64_t kMaxPosition = static_cast<uint64_t>(INT64_MAX);

// Rounds up by quotient and remainder, since adding blockSize - 1 first could wrap for a huge
// length. With blocks of 1000 bytes, a length of 2500 gives 2 + 1 = 3, and 0 gives none.
uint64_t BlocksFor(uint64_t length, uint64_t blockSize) {
  return length / blockSize + (length % blockSize != 0 ? 1 : 0);
}

// Puts a position back where it was when the scope ends.
class zrfPositionKeeper {
 public:
  explicit zrfPositionKeeper(uint64_t& position) : position_(position), saved_(position) {}
  ~zrfPositionKeeper() { position_ = saved_; }
  zrfPositionKeeper(const zrfPositionKeeper&) = delete;
  zrfPositionKeeper& operator=(const zrfPositionKeeper&) = delete;

 private:
  uint64_t& position_;
  uint64_t saved_;
};

}  // namespace

void zrfFileInMemory::Close() {
  ReleaseContents();
  Configure(0);
  // A size chosen through SetBlockSize survives a second Open but not a Close.
  blockSize_ = zrfInitialBlockSize;
  open_ = false;
  readOnly_ = false;
}

uint64_t zrfFileInMemory::Seek(int64_t offset, int origin) {
  const int64_t position = static_cast<int64_t>(position_);
  const int64_t size = static_cast<int64_t>(size_);
  int64_t target = 0;
  bool overflow = false;
  switch (origin) {
    case zrfSeekFromStart: target = offset; break;
    case zrfSeekFromHere: overflow = __builtin_add_overflow(position, offset, &target); break;
    case zrfSeekFromEnd: overflow = __builtin_sub_overflow(size, offset, &target); break;
    default:
      zrfRaise(ZRF_ERR_BAD_POSITION);
  }
  // Landing exactly on size_ is allowed. Anything beyond is refused, because Read computes size_ -
  // position_ unchecked and would wrap.
  if (overflow || target < 0 || target > size) zrfRaise(ZRF_ERR_BAD_POSITION);
  position_ = static_cast<uint64_t>(target);
  return position_;
}

void zrfFileInMemory::Configure(uint64_t parameter) {
  const zrfInMemoryParam* record = zrfInMemoryParam::FromParameter(parameter);
  const zrfInMemoryParam none;
  if (record == nullptr) record = &none;
  loadFromDisk_ = record->loadFromDisk != 0;
  source_ = record->source;
  sourceLength_ = record->sourceLength;
  windowStart_ = record->windowStart;
  windowLength_ = record->windowLength;
}

void zrfFileInMemory::Open(const std::string& name, zrfStreamMode mode) {
  if (name.size() + uint64_t{1} > 0xFFFFFFFFu) zrfRaise(ZRF_ERR_TOO_LARGE);
  // Like a disk handle that closes its previous stream, a second Open
  // starts from the configured source again.
  ReleaseContents();
  open_ = false;
  path_ = name;
  try {
    if (loadFromDisk_) {
      LoadFromDisk();
    } else if (source_ != nullptr && sourceLength_ != 0) {
      const uintptr_t start = reinterpret_cast<uintptr_t>(source_);
      // The length limit keeps size_ within the signed range Seek casts it to; the sum test
      // refuses a buffer that would wrap around the end of the address space.
      if (sourceLength_ > kMaxPosition || start + sourceLength_ < start) {
        zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
      }
      AddInitialBlocks(sourceLength_);
      CopyIn(source_, sourceLength_);
    }
  } catch (...) {
    // A load that runs out of memory midway leaves blocks that initialBlockCount_ does not count
    // yet, so the contents are dropped before the failure goes on.
    ReleaseContents();
    throw;
  }
  Configure(0);
  written_ = false;
  open_ = true;
  readOnly_ = mode == zrfStreamMode::kRead;
}

void zrfFileInMemory::Write(const void* buffer, uint64_t length) {
  if (!acceptsWrites()) {
    errno = EBADF;
    zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
  }
  if (length == 0) return;
  if (buffer == nullptr) {
    errno = EINVAL;
    zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
  }
  // Compared by subtraction because position_ + length could itself wrap.
  if (length > kMaxPosition - position_) {
    errno = EFBIG;
    zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
  }
  // Fixed before any block of the block size is added: the layout of the
  // blocks depends on it.
  written_ = true;
  // The blocks are obtained before a byte is copied, so running out of memory leaves size_,
  // position_ and the stored bytes as they were.
  GrowTo(position_ + length);
  CopyIn(buffer, length);
}

bool zrfFileInMemory::Read(void* buffer, uint64_t length, uint64_t* count) {
  if (count != nullptr) *count = 0;
  errno = 0;
  if (length == 0) return true;
  if (buffer == nullptr) {
    errno = EINVAL;
    zrfRaiseErrno(ZRF_ERR_READ_FAILED);
  }
  const uint64_t n = std::min(length, size_ - position_);
  CopyOut(position_, static_cast<uint8_t*>(buffer), n);
  position_ += n;
  if (count != nullptr) *count = n;
  return n == length;
}

void zrfFileInMemory::WriteAt(const void* buffer, uint64_t position, uint64_t length) {
  if (position > size_) zrfRaise(ZRF_ERR_BAD_POSITION);
  // Restores the position also when Write raises. The size is not restored: ten bytes written at
  // position 95 of a 100-byte file make it 105 long.
  const zrfPositionKeeper keeper(position_);
  position_ = position;
  Write(buffer, length);
}

// Unlike position_, the position given here may lie past the end, which reads nothing instead of
// wrapping the subtraction. With a size of 100, asking for 20 bytes at 90 yields 10 and false.
bool zrfFileInMemory::ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count) {
  if (count != nullptr) *count = 0;
  if (length == 0) return true;
  if (buffer == nullptr) {
    errno = EINVAL;
    zrfRaiseErrno(ZRF_ERR_READ_FAILED);
  }
  // Copied without moving the position, so that readers of one file may
  // read at once.
  const uint64_t n = position < size_ ? std::min(length, size_ - position) : 0;
  CopyOut(position, static_cast<uint8_t*>(buffer), n);
  if (count != nullptr) *count = n;
  errno = 0;  // a short count is the end of the file
  return n == length;
}

void zrfFileInMemory::Truncate(uint64_t length) {
  if (length > size_) zrfRaise(ZRF_ERR_BAD_POSITION);
  // The blocks past the new end stay allocated, and later writes fill them again.
  size_ = length;
  position_ = length;
}

void zrfFileInMemory::SetBlockSize(uint64_t size) {
  if (size < zrfMinBlockSize || size > zrfMaxBlockSize) zrfRaise(ZRF_ERR_BLOCK_SIZE_RANGE);
  // Blocks added by writes must share one size, as Locate divides by it. Initial blocks have their
  // own, so loaded contents alone do not bar a change.
  if (written_ && size != blockSize_) zrfRaise(ZRF_ERR_BLOCK_SIZE_FIXED);
  blockSize_ = size;
}

// The extents point into the blocks themselves, one for each block in use. Later growth moves only
// the owning pointers, so they hold until ReleaseContents frees the blocks.
std::vector<zrfFileInMemory::Extent> zrfFileInMemory::Contents() const {
  std::vector<Extent> extents;
  for (uint64_t position = 0; position < size_;) {
    const Location at = Locate(position);
    const uint64_t piece = std::min(at.room, size_ - position);
    extents.push_back({blocks_[at.block].get() + at.offset, piece});
    position += piece;
  }
  return extents;
}

// Two block sizes meet at initialEnd. Say initial blocks hold 1000 bytes, there are two of them,
// and blockSize_ is 400: position 2500 lies 500 beyond, so it falls in block 2 + 1 = 3 at offset
// 100 with room for 300 bytes.
zrfFileInMemory::Location zrfFileInMemory::Locate(uint64_t position) const {
  const uint64_t initialEnd = initialBlockCount_ * zrfInitialBlockSize;
  if (position < initialEnd) {
    const uint64_t offset = position % zrfInitialBlockSize;
    return {position / zrfInitialBlockSize, offset, zrfInitialBlockSize - offset};
  }
  const uint64_t beyond = position - initialEnd;
  const uint64_t offset = beyond % blockSize_;
  return {initialBlockCount_ + beyond / blockSize_, offset, blockSize_ - offset};
}

uint64_t zrfFileInMemory::Capacity() const {
  return initialBlockCount_ * zrfInitialBlockSize +
         (blocks_.size() - initialBlockCount_) * blockSize_;
}

void zrfFileInMemory::AddBlock(uint64_t size) {
  // The bytes start uninitialised; they are not read before being written, since readers stop at
  // size_.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
  if (!block) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  try {
    blocks_.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  }
}

// Expects blocks_ to be empty, because Locate takes the first initialBlockCount_ blocks for the
// initial ones. The last may be partly filled, and writes use up its room first.
void zrfFileInMemory::AddInitialBlocks(uint64_t length) {
  const uint64_t count = BlocksFor(length, zrfInitialBlockSize);
  for (uint64_t i = 0; i < count; ++i) AddBlock(zrfInitialBlockSize);
  initialBlockCount_ = count;
}

void zrfFileInMemory::GrowTo(uint64_t end) {
  while (Capacity() < end) AddBlock(blockSize_);
}

// The blocks must already reach position_ + length, which callers ensure through AddInitialBlocks
// or GrowTo.
void zrfFileInMemory::CopyIn(const void* buffer, uint64_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  for (uint64_t done = 0; done < length;) {
    const Location at = Locate(position_);
    const uint64_t piece = std::min(at.room, length - done);
    std::memcpy(blocks_[at.block].get() + at.offset, in + done, piece);
    done += piece;
    position_ += piece;
  }
  // Overwriting inside the file must not shorten it.
  size_ = std::max(size_, position_);
}

void zrfFileInMemory::CopyOut(uint64_t position, uint8_t* out, uint64_t length) const {
  for (uint64_t done = 0; done < length;) {
    const Location at = Locate(position + done);
    const uint64_t piece = std::min(at.room, length - done);
    std::memcpy(out + done, blocks_[at.block].get() + at.offset, piece);
    done += piece;
  }
}

void zrfFileInMemory::LoadFromDisk() {
  if (source_ == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (*source_ == '\0' || std::strcmp(source_, "/") == 0) zrfRaise(ZRF_ERR_INVALID_PATH);
  zrfFileHandle disk;
  disk.Open(source_, zrfStreamMode::kRead);
  const uint64_t length = disk.Size();
  if (length == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  // Both ends of the window are clamped to the file. For 100 bytes on disk and a window of 50, a
  // start of 80 loads 20 bytes, and a start of 150 loads none.
  const uint64_t start = std::min(windowStart_, length);
  const uint64_t count = std::min(length - start, windowLength_);
  disk.Seek(static_cast<int64_t>(start), zrfSeekFromStart);

  // The count comes from the file's own length, so the blocks match bytes
  // that exist; one read per block.
  AddInitialBlocks(count);
  for (uint64_t block = 0, done = 0; done < count; ++block) {
    const uint64_t piece = std::min(zrfInitialBlockSize, count - done);
    // A short read means the file shrank after its length was taken, and fails the load.
    if (!disk.Read(blocks_[block].get(), piece, nullptr)) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
    done += piece;
  }
  position_ = size_ = count;
  disk.Close();
}

void zrfFileInMemory::ReleaseContents() {
  // Swapping with an empty vector also gives back the list's own memory, which clear() would keep.
  std::vector<std::unique_ptr<uint8_t[]>>().swap(blocks_);
  position_ = 0;
  size_ = 0;
  initialBlockCount_ = 0;
  written_ = false;
}
