#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// One data or index file of an open ZARF file, as a buffered stream with
// 64-bit offsets. Every byte the library reads or writes passes through the
// virtual operations of this class and its descendants, so that other
// storage (memory, a window of a file) can stand in for a plain disk file.
//
// Close, Flush, Write, Read, ReadAt and WriteAt report failure by returning false;
// errno then holds the cause. Seek, Open's existence check and Truncate raise.
// Modes are "r", "r+", "w+", "a+" (open, or create when missing) and "c"
// (create new). A handle has no lock: its owner serialises the calls.
class zrfFileHandle {
 public:
  zrfFileHandle() = default;
  virtual ~zrfFileHandle();
  zrfFileHandle(const zrfFileHandle&) = delete;
  zrfFileHandle& operator=(const zrfFileHandle&) = delete;

  // Flushes to the device (unless opened with mode "r") and closes; false
  // when not open or on failure.
  virtual bool Close();
  // Moves to offset from the start (origin 0), the current position (1) or
  // the end (2) and returns the new absolute position. Raises the errno
  // translation (fallback 4) on failure.
  virtual uint64_t Seek(int64_t offset, int origin);
  // The file's length; all ones when it cannot be determined.
  virtual uint64_t Size();
  // Empties the stream buffers and forces them to the device (fsync).
  virtual bool Flush();
  virtual bool WriteAt(const void* buffer, uint64_t position, uint64_t length);
  // Parameter of the storage kinds that need one; ignored by disk files.
  virtual void Configure(uint64_t parameter);
  virtual void SetType(uint32_t type);
  // Opens `path` (UTF-8) with `mode`, closing a stream opened before, and
  // returns the stream, or null on failure with errno set. Raises -2511 for a
  // path too long for 32 bits, and 6 when mode "c" meets an existing file.
  virtual FILE* Open(const std::string& path, const char* mode);
  // Writes at the current position; true when every byte was written.
  virtual bool Write(const void* buffer, uint64_t length);
  // Reads at the current position and stores the number of bytes read in
  // *count (when given); true only when all `length` bytes arrived.
  virtual bool Read(void* buffer, uint64_t length, uint64_t* count);
  // Reads at `position` without moving the current position, and stores the
  // number of bytes read in *count (when given); true only when all `length`
  // bytes arrived. Several threads may read this way at once while nobody
  // writes, seeks or reads at the current position.
  virtual bool ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count);
  // Cuts (or extends) the file to `length` and leaves it open in mode "r+"
  // at its start. Raises 8 (errno-translated) when that is not possible.
  virtual bool Truncate(uint64_t length);
  // Called by every Open to set up state that follows the file's length.
  virtual void AfterOpen();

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
  // Flushes the stream buffers (without fsync) and closes the stream.
  bool CloseStream();

  FILE* stream_ = nullptr;
  std::string path_;
  uint32_t type_ = 1;

 private:
  enum class Direction { kNone, kRead, kWrite };
  // A stream opened for update must be repositioned between reading and
  // writing; this does that when the direction changes.
  bool Turn(Direction next);

  Direction direction_ = Direction::kNone;
  bool readOnly_ = false;  // opened with mode "r"
};
