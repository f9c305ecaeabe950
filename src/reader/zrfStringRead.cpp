#include "reader/zrfStringRead.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "text/zrfNarrowString.h"
#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfIdx.h"
#include "format/zrfStringBlock.h"
#include "reader/zrfPendingCheck.h"
#include "reader/zrfPendingRead.h"
#include "model/zrfRawCount.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"

namespace {

// Every string takes at least its 4-byte end offset on disk or in memory.
constexpr uint64_t kOffsetSize = 4;

void* AllocateOrRaise(uint64_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  return p;
}

// The arrays being filled; everything is freed unless it was handed out.
class zrfStringOut {
 public:
  zrfStringOut(uint64_t capacity, bool narrow, bool withLengths)
      : capacity_(capacity), narrow_(narrow), withLengths_(withLengths) {
    if (capacity > SIZE_MAX / sizeof(char*)) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
    lengths_ = static_cast<uint32_t*>(AllocateOrRaise(capacity * sizeof(uint32_t)));
    strings_ = static_cast<char**>(AllocateOrRaise(capacity * sizeof(char*)));
  }
  ~zrfStringOut() {
    for (uint64_t i = 0; i < count_; ++i) std::free(strings_[i]);
    std::free(strings_);
    std::free(lengths_);
  }
  zrfStringOut(const zrfStringOut&) = delete;
  zrfStringOut& operator=(const zrfStringOut&) = delete;

  bool Full() const { return count_ >= capacity_; }
  uint64_t Count() const { return count_; }

  void Add(std::string_view utf8) {
    char* block = nullptr;
    uint64_t length = utf8.size();
    if (narrow_) {
      zrfHandOutNarrow(std::string(utf8), &block);
      length = std::strlen(block);
    } else if (withLengths_) {
      block = static_cast<char*>(AllocateOrRaise(length));
      std::memcpy(block, utf8.data(), length);
    } else {
      block = static_cast<char*>(AllocateOrRaise(length + 1));
      std::memcpy(block, utf8.data(), length);
      block[length] = '\0';
    }
    if (length > 0xFFFFFFFFu) {
      std::free(block);
      zrfRaise(ZRF_ERR_TOO_LARGE);
    }
    strings_[count_] = block;
    lengths_[count_] = static_cast<uint32_t>(length);
    ++count_;
  }

  void HandOut(char*** strings, uint32_t** lengths) {
    *strings = strings_;
    if (lengths != nullptr) {
      *lengths = lengths_;
    } else {
      std::free(lengths_);
    }
    strings_ = nullptr;
    lengths_ = nullptr;
    count_ = 0;
  }

 private:
  uint64_t capacity_;
  bool narrow_;
  bool withLengths_;
  uint64_t count_ = 0;
  char** strings_ = nullptr;
  uint32_t* lengths_ = nullptr;
};

void CheckStringIdx(const zrfIdx& idx) {
  zrfRaiseIfMultiDim(idx.dimension);
  if (idx.dataType != zrfTypeString) zrfRaise(ZRF_ERR_NOT_STRING);
}

uint64_t FileStringCount(const zrfObj& holder) {
  uint64_t total = 0;
  for (const auto& idx : holder.Indexes()) total = zrfCheckedAdd(total, idx->ValueCount());
  return total;
}

// Hands out the file's strings from `first` on until `out` is full.
void ReadFileStrings(zrfFile& file, const zrfObj& holder, uint64_t first, uint64_t fileSize,
                     zrfStringOut& out) {
  const bool bigEndian = !file.format.littleEndian;
  std::vector<uint8_t> block;
  uint64_t skip = first;
  for (const auto& entry : holder.Indexes()) {
    if (out.Full()) return;
    const zrfIdx& idx = *entry;
    zrfRaiseIfMultiDim(idx.dimension);
    const uint64_t n = idx.ValueCount();
    if (n <= skip) {
      skip -= n;
      continue;
    }
    CheckStringIdx(idx);
    const uint64_t perChunk = idx.valuesPerChunk;
    const uint64_t size = idx.bytesPerChunk;
    // A block larger than the file is a broken index, not a reason to
    // allocate.
    if (size > fileSize) zrfRaise(ZRF_ERR_READ_FAILED);
    try {
      block.resize(size);
    } catch (const std::bad_alloc&) {
      zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
    }

    const zrfSharedLock lock(file.lockA);
    for (uint64_t i = skip / perChunk; i < idx.chunkCount && !out.Full(); ++i) {
      const uint64_t pos = idx.ChunkPos(i);
      if (pos > static_cast<uint64_t>(INT64_MAX)) zrfRaise(ZRF_ERR_BAD_POSITION);
      file.ReadExactDataAt(block.data(), pos, size);
      const auto strings = zrfParseStringBlock(block.data(), size, perChunk, bigEndian);
      for (uint64_t k = skip % perChunk; k < strings.size() && !out.Full(); ++k) out.Add(strings[k]);
      skip = 0;
    }
    skip = 0;
  }
}

// Hands out pending strings from pending value `start` on until `out` is
// full. The pending block holds its end offsets in the file's byte order.
void ReadPendingStrings(const zrfFile& file, const zrfObj& obj, uint64_t start, zrfStringOut& out) {
  const zrfIdx* idx = obj.LastIdx();
  const uint64_t pending = zrfPendingCount(obj);
  if (idx == nullptr || start >= pending || obj.PendingRaw().empty()) return;
  CheckStringIdx(*idx);
  if (pending > obj.PendingRaw().size() / kOffsetSize) zrfRaise(ZRF_ERR_READ_FAILED);
  const auto strings = zrfParseStringTable(obj.PendingRaw().data(), pending, obj.PendingText().data(),
                                           obj.PendingText().size(), !file.format.littleEndian);
  for (uint64_t k = start; k < strings.size() && !out.Full(); ++k) out.Add(strings[k]);
}

}  // namespace

void zrfReadStrings(zrfHandle& handle, zrfObj& obj, char*** strings, uint32_t** lengths, uint64_t first,
                    uint64_t* count, bool fromFile, bool narrow) {
  if (count == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (!fromFile) return;
  zrfCheckNoPendingWrite(handle);
  if (strings == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);

  zrfFile& file = *handle.file;
  const zrfObj& holder = obj.twin != nullptr ? *obj.twin : obj;
  if (!file.io.dataHandle) zrfRaise(ZRF_ERR_BAD_HANDLE);
  // Exclusive: asking a stream for its size may flush it. Readers of the
  // file may be here at once.
  uint64_t fileSize = 0;
  {
    const zrfMutexLock io(file.lockA);
    fileSize = file.io.dataHandle->Size();
  }

  // The arrays are sized by what can be delivered, never by the caller's
  // limit alone (all ones means no limit), nor by counts the file claims
  // beyond what its bytes can hold.
  const uint64_t inFile = FileStringCount(holder);
  uint64_t fromFileAvailable = first < inFile ? inFile - first : 0;
  if (fromFileAvailable > fileSize / kOffsetSize) fromFileAvailable = fileSize / kOffsetSize;
  const uint64_t pendingStart = zrfPendingStart(obj, first);
  const uint64_t pending = zrfPendingCount(obj);
  uint64_t pendingAvailable = pendingStart < pending ? pending - pendingStart : 0;
  const uint64_t pendingHeld = obj.PendingRaw().size() / kOffsetSize;
  if (pendingAvailable > pendingHeld) pendingAvailable = pendingHeld;
  uint64_t capacity = fromFileAvailable + pendingAvailable;
  if (capacity > *count) capacity = *count;

  zrfStringOut out(capacity, narrow, lengths != nullptr);
  ReadFileStrings(file, holder, first, fileSize, out);
  if (!out.Full()) ReadPendingStrings(file, obj, pendingStart, out);
  const uint64_t delivered = out.Count();
  out.HandOut(strings, lengths);
  *count = delivered;
}
