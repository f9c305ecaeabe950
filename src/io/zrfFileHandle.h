#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "io/zrfStreamMode.h"

// One data or index file of an open ZARF file, as a buffered stream with
// 64-bit offsets. Every byte the library reads or writes passes through the
// virtual operations of this class and its descendants, so that other
// storage (memory, a window of a file) can stand in for a plain disk file.
//
// Every failure raises through the thrower, with the errno translation of
// the operation's code: ZRF_ERR_FILE_ACCESS for Open, ZRF_ERR_WRITE_FAILED
// for Write, WriteAt and Flush, ZRF_ERR_READ_FAILED for Read and ReadAt,
// ZRF_ERR_BAD_POSITION for Seek, ZRF_ERR_READ_ONLY_FS for Truncate, and
// ZRF_ERR_CLOSE_FAILED for Close. A read that meets the end of the file is
// no failure (Read and ReadAt say so); Size gives all ones for a length it
// cannot tell. The stream mode says whether the file must exist, may be
// created or is emptied (see zrfStreamMode). A handle has no lock: its
// owner serialises the calls, except that ReadAt of a disk file may run
// beside other ReadAt calls (it only reads the descriptor).
// Where Seek counts an offset from: the start, the current position or the
// end of the file (the values of SEEK_SET, SEEK_CUR and SEEK_END).
constexpr int zrfSeekFromStart = 0;
constexpr int zrfSeekFromHere = 1;
constexpr int zrfSeekFromEnd = 2;

class zrfFileHandle {
 public:
  zrfFileHandle() = default;
  virtual ~zrfFileHandle();
  zrfFileHandle(const zrfFileHandle&) = delete;
  zrfFileHandle& operator=(const zrfFileHandle&) = delete;

  // Forces to the device what changed since the last fsync and closes;
  // does nothing when not open. The handle is closed even when it raises.
  virtual void Close();
  // Close for clean-ups and destructors, which have another failure to
  // report or nobody to report to: true when the close succeeded (or there
  // was nothing to close); never raises.
  bool CloseQuietly() noexcept;
  // Moves to offset from the start, the current position or the end
  // (zrfSeekFrom...) and returns the new absolute position.
  virtual uint64_t Seek(int64_t offset, int origin);
  // The file's length; all ones when it cannot be determined.
  virtual uint64_t Size();
  // Empties the stream buffers and forces them to the device (fsync).
  virtual void Flush();
  // Positioned transfers: they leave the current position where it was, so
  // that patching an earlier place costs no seek there and back. WriteAt
  // raises ZRF_ERR_BAD_POSITION for a position past the largest offset or a
  // handle not open.
  virtual void WriteAt(const void* buffer, uint64_t position, uint64_t length);
  // Reads at `position` and stores the number of bytes read in *count (when
  // given); true only when all `length` bytes arrived, false when the end of
  // the file came first.
  virtual bool ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count);
  // Parameter of the storage kinds that need one; ignored by disk files.
  virtual void Configure(uint64_t parameter);
  virtual void SetType(uint32_t type);
  // Opens `path` (UTF-8) with `mode`, closing a stream opened before. A
  // failed open leaves the file opened before as it was. Raises
  // ZRF_ERR_TOO_LARGE for a path too long for 32 bits and
  // ZRF_ERR_FILE_ACCESS when mode kCreateNew meets an existing file.
  virtual void Open(const std::string& path, zrfStreamMode mode);
  // Open for a file that may well be missing or closed to this process:
  // false instead of the failure.
  bool TryOpen(const std::string& path, zrfStreamMode mode);
  // Writes every byte at the current position.
  virtual void Write(const void* buffer, uint64_t length);
  // Reads at the current position and stores the number of bytes read in
  // *count (when given); true only when all `length` bytes arrived, false
  // when the end of the file came first.
  virtual bool Read(void* buffer, uint64_t length, uint64_t* count);
  // Cuts (or extends) the file to `length` and leaves it open in mode "r+"
  // at its start.
  virtual void Truncate(uint64_t length);
  // Called by every Open to set up state that follows the file's length.
  virtual void AfterOpen();

  // Whether a writer holds the open file's lock (zrfAdvisoryLock), asked
  // through the handle's own descriptor; false when not open.
  bool WriterHolds() const;

  FILE* stream() const { return stream_; }
  // Whether the handle holds a file; storage without a stream says so itself.
  virtual bool isOpen() const { return stream_ != nullptr; }
  const std::string& path() const { return path_; }
  uint32_t type() const { return type_; }

 protected:
  // The file's length as the operating system sees it, buffered writes
  // included; all ones on failure or when not open.
  uint64_t OsLength();
  // The current position, without flushing the stream; raises the errno
  // translation (fallback 4) when the stream cannot tell it.
  uint64_t Tell();
  // Writes at the current position and returns the number of bytes that
  // were written (0 when not open); errno tells why a write came up short.
  // The bytes are handed to the operating system before it returns.
  uint64_t WriteCount(const void* buffer, uint64_t length);
  // Writes at the absolute `position`, leaving the current position as it
  // was, and returns the number of bytes written; errno tells why a write
  // came up short. Raises like WriteAt.
  uint64_t WriteAtCount(const void* buffer, uint64_t position, uint64_t length);
  // Reads at the absolute `position`, leaving the current position as it
  // was; returns the number of bytes read (short at the end of the file).
  uint64_t ReadAtCount(void* buffer, uint64_t position, uint64_t length);
  // Flushes the stream buffers (without fsync) and closes the stream.
  bool CloseStream();
  // Open without raising for the failure of the open itself: false, with
  // errno set, keeping the file opened before.
  bool OpenStream(const std::string& path, zrfStreamMode mode);

  FILE* stream_ = nullptr;
  std::string path_;
  uint32_t type_ = 1;

 private:
  enum class Direction { kNone, kRead, kWrite };
  // A stream opened for update must be repositioned between reading and
  // writing; this does that when the direction changes.
  bool Turn(Direction next);
  // Empties the stream buffers and forces them to the device; false, with
  // errno set, when that fails or no file is open.
  bool FlushStream();

  Direction direction_ = Direction::kNone;
  // The stream may hold bytes read ahead of its position (after a seek or
  // a read; a write through the stream empties them). A positioned write
  // then goes through the stream, so that those bytes change with the file.
  bool readAhead_ = false;
  // The stream's position as the handle moved it, so that telling it costs
  // no system call.
  uint64_t position_ = 0;
  bool positionKnown_ = false;
  // Bytes or the length changed since the last fsync; Close forces them.
  bool unsynced_ = false;
};
