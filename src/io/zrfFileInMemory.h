#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/zrfFileHandle.h"

// A whole ZARF file kept in memory, standing in for a disk file. It has no
// stream. The contents live in blocks that are never reallocated: the blocks
// filled by Open are 10 MiB each, those added later have the block size in
// force at the time, so that appending costs at most one allocation per block
// and bytes once stored keep their address.
//
// The handle accepts writes from a successful Open with a mode other than
// kRead until Close. The block size can change until the first write after
// Open; from then on the block layout is fixed.
class zrfFileInMemory : public zrfFileHandle {
 public:
  static constexpr uint64_t zrfInitialBlockSize = 10485760;
  static constexpr uint64_t zrfMinBlockSize = 1024;
  static constexpr uint64_t zrfMaxBlockSize = 1073741824;

  // One stretch of stored bytes, in file order.
  struct Extent {
    const void* data;
    uint64_t length;
  };

  zrfFileInMemory() = default;
  ~zrfFileInMemory() override = default;

  // Frees every block and forgets contents, parameter and block size.
  void Close() override;
  // Origin 0: offset from the start; 1: from the current position; 2: back
  // from the end (size - offset). A result outside 0 .. size, or another
  // origin, raises ZRF_ERR_BAD_POSITION.
  uint64_t Seek(int64_t offset, int origin) override;
  uint64_t Size() override { return size_; }
  // Nothing to force to a device.
  void Flush() override {}
  // `parameter` is the address of a zrfInMemoryParam, or 0 for an empty file.
  void Configure(uint64_t parameter) override;
  // Takes `name` as the file's path and fills the memory from the configured
  // source: a disk file (whose open failure raises its errno translation of 6
  // and a failing close ZRF_ERR_CLOSE_FAILED), a caller buffer, or nothing. There is no
  // stream: isOpen() tells.
  void Open(const std::string& name, zrfStreamMode mode) override;
  // Stores at the current position, adding blocks as needed (raising
  // ZRF_ERR_OUT_OF_MEMORY when one cannot be allocated). A handle that does
  // not accept writes raises ZRF_ERR_BAD_POSITION (the translation of
  // EBADF), an end past the largest file position ZRF_ERR_WRITE_FAILED.
  void Write(const void* buffer, uint64_t length) override;
  // Copies at most size - position bytes and stores their count; true only
  // when all `length` bytes were there.
  bool Read(void* buffer, uint64_t length, uint64_t* count) override;
  // As Write at `position`, which must lie within 0 .. size (else
  // ZRF_ERR_BAD_POSITION is raised); the current position stays where it was.
  void WriteAt(const void* buffer, uint64_t position, uint64_t length) override;
  // As Read from `position`; the current position does not move.
  bool ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count) override;
  // Cuts the file to `length` (no block is freed) and moves there. Lengths
  // beyond the size raise ZRF_ERR_BAD_POSITION: there are no bytes to show there.
  void Truncate(uint64_t length) override;
  bool isOpen() const override { return open_; }

  // The writer refuses to write (ZRF_ERR_IN_MEMORY_READ_ONLY) to a file whose handle says no.
  bool acceptsWrites() const { return open_ && !readOnly_; }
  // Set by the factory for a piece of a larger file (partial asked for as
  // well); the loader then cuts the file where its bytes end.
  bool isPiece() const { return piece_; }
  void SetPiece(bool piece) { piece_ = piece; }

  uint64_t blockSize() const { return blockSize_; }
  // Raises ZRF_ERR_BLOCK_SIZE_RANGE for a size outside zrfMinBlockSize .. zrfMaxBlockSize and,
  // once the file was written, ZRF_ERR_BLOCK_SIZE_FIXED for any size but the current one.
  void SetBlockSize(uint64_t size);
  bool isWritten() const { return written_; }
  uint64_t blockCount() const { return blocks_.size(); }
  uint64_t initialBlockCount() const { return initialBlockCount_; }
  // The stored bytes [0, size) as stretches of consecutive memory, for
  // copying the file out (a dump to disk) without a second buffer.
  std::vector<Extent> Contents() const;

 private:
  struct Location {
    uint64_t block;
    uint64_t offset;
    uint64_t room;  // bytes from offset to the end of the block
  };
  Location Locate(uint64_t position) const;
  uint64_t Capacity() const;
  void AddBlock(uint64_t size);
  // The blocks filled at Open: 10 MiB each, whatever the block size.
  void AddInitialBlocks(uint64_t length);
  // Allocates blocks until [0, end) is covered.
  void GrowTo(uint64_t end);
  void CopyIn(const void* buffer, uint64_t length);
  // Copies the stored bytes [position, position + length) out; the range
  // must lie inside the size.
  void CopyOut(uint64_t position, uint8_t* out, uint64_t length) const;
  void LoadFromDisk();
  void ReleaseContents();

  uint64_t blockSize_ = zrfInitialBlockSize;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
  bool loadFromDisk_ = false;
  const char* source_ = nullptr;
  uint64_t sourceLength_ = 0;
  uint64_t windowStart_ = 0;
  uint64_t windowLength_ = 0;
  uint64_t initialBlockCount_ = 0;
  bool written_ = false;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  bool piece_ = false;
  bool open_ = false;
  bool readOnly_ = false;
};
