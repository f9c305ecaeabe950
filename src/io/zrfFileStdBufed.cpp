/*
 * Writes several caller buffers back to back from the current position, taking their number from
 * SetBufferCount and not from the call's unnamed argument. AfterOpen resets that number to 0, so
 * it has to be set after the open; while it is 0, WriteBuffers returns at once.
 */
#include "io/zrfFileStdBufed.h"

#include <cerrno>

#include "base/zrfThrow.h"

void zrfFileStdBufed::AfterOpen() {
  zrfFileExtendable::AfterOpen();
  bufferCount_ = 0;
}

void zrfFileStdBufed::SetBufferCount(uint32_t count) {
  bufferCount_ = count;
}

void zrfFileStdBufed::WriteBuffers(const void* const* buffers, const uint64_t* lengths, uint32_t,
                                   uint64_t* written) {
  if (bufferCount_ == 0) return;
  if (buffers == nullptr || lengths == nullptr || written == nullptr) {
    zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  }
  if (stream_ == nullptr) zrfRaise(ZRF_ERR_WRITE_FAILED);

  const uint64_t position = Tell();
  uint64_t total = 0;
  for (uint32_t i = 0; i < bufferCount_; ++i) {
    if (lengths[i] == 0) continue;
    if (buffers[i] == nullptr) {
      // Buffers before the null one are already written, so Extend gets their total before the
      // raise.
      Extend(position, total);
      zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    }
    errno = 0;
    const uint64_t count = WriteCount(buffers[i], lengths[i]);
    total += count;
    *written += count;
    if (count != lengths[i]) {
      // What did reach the file is accounted for before the failure leaves.
      const int writeError = errno;
      Extend(position, total);
      errno = writeError;
      zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
    }
  }
  Extend(position, total);
}
