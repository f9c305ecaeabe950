#pragma once

#include <cstdint>
#include <memory>

class zrfFile;

// The bytes of the walked file (the index file when it is used, else the
// data file) that hold lead-ins and metadata, read through a window of up to
// METADATA_WINDOW bytes so that many small segments cost few reads.
class zrfHeaderWindow {
 public:
  zrfHeaderWindow(zrfFile& file, bool indexFile, uint64_t fileSize);

  // The bytes [start, start + length) of the file; the window moves when
  // they are not inside it, and metadata larger than the window gets a
  // buffer of its own. The range must lie inside the file (ZRF_ERR_TOO_LARGE
  // otherwise). The pointer stays valid until the next call.
  const uint8_t* Bytes(uint64_t start, uint64_t length) {
    if (window_.bytes && start >= windowStart_ && start - windowStart_ <= window_.size &&
        length <= window_.size - (start - windowStart_) && start <= fileSize_ && length <= fileSize_ - start) {
      return window_.bytes.get() + (start - windowStart_);
    }
    return Move(start, length);
  }

 private:
  // Bytes() for a range outside the window.
  const uint8_t* Move(uint64_t start, uint64_t length);

  // Bytes read from the file; not zero-filled first, as the read fills them.
  struct Buffer {
    std::unique_ptr<uint8_t[]> bytes;
    uint64_t size = 0;
  };

  // Reads `length` bytes from `start` into a fresh buffer, replacing the
  // window; 0 reads min(file size - start, METADATA_WINDOW) bytes.
  void LoadHeader(Buffer& buffer, uint64_t start, uint64_t length);

  zrfFile& file_;
  bool indexFile_;
  uint64_t fileSize_;
  Buffer window_;
  uint64_t windowStart_ = 0;
  Buffer large_;
};
