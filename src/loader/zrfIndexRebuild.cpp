#include "loader/zrfIndexRebuild.h"

#include <cerrno>
#include <limits>
#include <vector>

#include "base/zrfThrow.h"
#include "format/zrfLeadIn.h"
#include "model/zrfFile.h"

namespace {

constexpr uint64_t kMaxOffset = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// Copies the segments' headers; returns when the data file has no more.
void CopyHeaders(zrfFile& file, zrfFileHandle& index) {
  zrfFileHandle& data = *file.dataHandle;
  const uint64_t dataSize = data.Size();
  if (dataSize == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  std::vector<uint8_t> piece;
  uint64_t pos = 0;
  while (pos < dataSize) {
    uint8_t leadInBytes[LEAD_IN_SIZE];
    uint64_t got = 0;
    data.Seek(static_cast<int64_t>(pos), 0);
    data.Read(leadInBytes, LEAD_IN_SIZE, &got);
    if (got == 0) return;
    const zrfLeadIn leadIn = zrfDecodeLeadIn(leadInBytes, static_cast<size_t>(got));
    // The metadata must lie inside the data file; checked before anything
    // is allocated for it.
    const uint64_t available = dataSize - pos - LEAD_IN_SIZE;
    if (leadIn.rawDataOffset > available) zrfRaise(ZRF_ERR_TOO_LARGE);

    zrfSetLeadInTag(leadInBytes, zrfFileTag::Index);
    index.Write(leadInBytes, LEAD_IN_SIZE);
    for (uint64_t left = leadIn.rawDataOffset; left > 0;) {
      const uint64_t n = left < METADATA_WINDOW ? left : METADATA_WINDOW;
      piece.resize(static_cast<size_t>(n));
      if (!data.Read(piece.data(), n, &got)) zrfRaise(ZRF_ERR_TOO_LARGE);
      index.Write(piece.data(), n);
      left -= n;
    }
    if (leadIn.Unfinished()) return;
    // Every step moves on by at least a lead-in, so the copy ends.
    if (leadIn.nextSegmentOffset > kMaxOffset - pos - LEAD_IN_SIZE) return;
    pos += LEAD_IN_SIZE + leadIn.nextSegmentOffset;
  }
}

}  // namespace

void zrfCreateIndexFile(zrfFile& file) {
  if (!file.dataHandle || !file.indexHandle) zrfRaise(ZRF_ERR_GENERIC);
  zrfFileHandle& index = *file.indexHandle;
  zrfMutexLock io(file.lockA);
  index.CloseQuietly();
  if (!index.TryOpen(file.indexPath, zrfStreamMode::kCreate)) {
    file.useIndex = false;
    return;
  }
  try {
    CopyHeaders(file, index);
    index.Close();
  } catch (...) {
    // Closed by now even when the close was what failed.
    index.CloseQuietly();
    file.Storage().Discard(file.indexPath);
    throw;
  }
}
