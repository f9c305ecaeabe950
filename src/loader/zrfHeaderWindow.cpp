/*
 * Loads header bytes for Bytes() when the window does not hold them: a short range refills the
 * window from its start, a long one goes to a separate buffer and leaves the window as it was.
 */
#include "loader/zrfHeaderWindow.h"

#include <algorithm>
#include <limits>
#include <new>

#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "model/zrfFile.h"

zrfHeaderWindow::zrfHeaderWindow(zrfFile& file, bool indexFile, uint64_t fileSize)
    : file_(file), indexFile_(indexFile), fileSize_(fileSize) {}

const uint8_t* zrfHeaderWindow::Move(uint64_t start, uint64_t length) {
  // Comparing with what is left after start avoids the sum start + length, which could wrap.
  if (start > fileSize_ || length > fileSize_ - start) zrfRaise(ZRF_ERR_TOO_LARGE);
  if (length > METADATA_WINDOW) {
    LoadHeader(large_, start, length);
    return large_.bytes.get();
  }
  // A length of 0 asks for as much as the window and the file allow, which covers the range after
  // the checks above.
  LoadHeader(window_, start, 0);
  // Set only once the load has succeeded, so after a throw the old bytes and their old start still
  // match.
  windowStart_ = start;
  return window_.bytes.get();
}

void zrfHeaderWindow::LoadHeader(Buffer& buffer, uint64_t start, uint64_t length) {
  if (length == 0) length = std::min(fileSize_ - start, METADATA_WINDOW);
  if (length > std::numeric_limits<size_t>::max() ||
      start > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    zrfRaise(ZRF_ERR_TOO_LARGE);
  }
  Buffer fresh;
  // A zero-length range still gets a buffer, so that its pointer is valid.
  fresh.bytes.reset(new (std::nothrow) uint8_t[length != 0 ? static_cast<size_t>(length) : 1]);
  if (!fresh.bytes) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  fresh.size = length;
  {
    zrfMutexLock io(file_.lockA);
    if (indexFile_) {
      file_.SeekIndex(static_cast<int64_t>(start), zrfSeekFromStart);
      file_.ReadExactIndex(fresh.bytes.get(), length);
    } else {
      file_.SeekData(static_cast<int64_t>(start), zrfSeekFromStart);
      file_.ReadExactData(fresh.bytes.get(), length);
    }
  }
  buffer = std::move(fresh);
}
