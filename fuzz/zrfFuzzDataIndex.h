#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/zrfFuzzAppend.h"
#include "fuzz/zrfFuzzCheck.h"
#include "fuzz/zrfFuzzReadAll.h"
#include "fuzz/zrfFuzzScratchDir.h"
#include "fuzz/zrfFuzzSnapshot.h"
#include "zarf.h"

namespace zrfFuzz {

// An input holds the data file, then this separator and the index file. An
// input without it is a data file without an index file, which the library
// builds when it opens the file.
constexpr const char kIndexSeparator[] = "#ZRFidx#";
constexpr size_t kIndexSeparatorSize = sizeof kIndexSeparator - 1;

struct zrfSplitInput {
  const uint8_t* data;
  size_t dataSize;
  const uint8_t* index;  // null: no index file
  size_t indexSize;
};

inline zrfSplitInput SplitInput(const uint8_t* bytes, size_t size) {
  const void* at = size >= kIndexSeparatorSize ? memmem(bytes, size, kIndexSeparator, kIndexSeparatorSize) : nullptr;
  if (at == nullptr) return {bytes, size, nullptr, 0};
  const size_t dataSize = static_cast<size_t>(static_cast<const uint8_t*>(at) - bytes);
  const size_t rest = dataSize + kIndexSeparatorSize;
  return {bytes, dataSize, bytes + rest, size - rest};
}

// Lays the two files out on disk as the input gives them.
inline void WriteFilePair(const std::string& path, const zrfSplitInput& in) {
  WriteBytes(path, in.data, in.dataSize);
  const std::string indexPath = path + "_index";
  if (in.index != nullptr) {
    WriteBytes(indexPath, in.index, in.indexSize);
  } else {
    std::remove(indexPath.c_str());
  }
}

// Opens the pair read-only and reads it all.
inline void ReadPair(const std::string& path) {
  uint64_t file = ZRF_FILE_NONE;
  uint32_t status = 0;
  // Small thresholds, so that the defragmentation check has work to do.
  if (ZRF_FUZZ_CALL(ZrfFileOpenExFileInfoU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713,
                                              &file, &status, 0, 2, 0.5)) != 0) {
    return;
  }
  ReadAll(file);
  zrfFuzzExpect(ZRF_FUZZ_CALL(ZrfFileClose_NT(file)) == 0, "a read-only handle closes");
}

// What a reader sees of the channels of the data file alone. An index file
// can state other metadata than its data file and still match it segment
// by segment; a rewrite works from the data file, so that is what it must
// keep. False when the data file does not open.
inline bool DataFileSnapshot(const zrfSplitInput& in, zrfSnapshot* seen) {
  const std::string path = ScratchDir() + "/data-only.zarf";
  WriteBytes(path, in.data, in.dataSize);
  uint64_t file = ZRF_FILE_NONE;
  if (ZRF_FUZZ_CALL(ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, ZRF_OPEN_FLAG_NO_INDEX_CREATE,
                                      ZRF_FORMAT_VERSION_4713, &file)) != 0) {
    return false;
  }
  *seen = TakeSnapshot(file);
  zrfFuzzExpect(ZRF_FUZZ_CALL(ZrfFileClose_NT(file)) == 0, "a read-only handle closes");
  return true;
}

// Appends a channel through a writing handle; once that handle is closed,
// the reopened file must hold the appended values.
inline void AppendToPair(const std::string& path) {
  uint64_t file = ZRF_FILE_NONE;
  if (ZRF_FUZZ_CALL(ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_OPEN, 0, ZRF_FORMAT_VERSION_4713, &file)) != 0) {
    return;
  }
  const bool appended = AppendAndReadBack(file, ZRF_FLUSH_ALL);
  const int32_t closed = ZRF_FUZZ_CALL(ZrfFileClose_NT(file));
  if (!appended || closed != 0) return;

  zrfFuzzExpect(ZRF_FUZZ_CALL(ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713,
                                                &file)) == 0,
                "a file that took an append opens again");
  zrfFuzzExpect(HoldsAppendedValues(file), "the appended values read back after reopening");
  zrfFuzzExpect(ZRF_FUZZ_CALL(ZrfFileClose_NT(file)) == 0, "the reopened file closes");
}

// How a rewrite takes the file: whole; in pieces of whole segments read
// through partial handles; or in pieces of 64 bytes read into memory, cut
// where their bytes end inside a segment.
enum class zrfRewrite { kWhole, kSegmentPieces, kBytePieces };

// Rewrites the pair compactly; a rewrite that succeeds must leave every
// channel's values as a reader saw them before.
inline void DefragmentPair(const std::string& path, zrfRewrite how, const zrfSnapshot& before) {
  const std::string work = ScratchDir() + "/work.zarf";
  int32_t rc = 0;
  switch (how) {
    case zrfRewrite::kWhole:
      rc = ZRF_FUZZ_CALL(ZrfFileDefragmentU_NT(path.c_str(), work.c_str()));
      break;
    case zrfRewrite::kSegmentPieces:
      rc = ZRF_FUZZ_CALL(ZrfFileDefragmentExU_NT(path.c_str(), work.c_str(), 1, 1, 1, 1));
      break;
    case zrfRewrite::kBytePieces:
      rc = ZRF_FUZZ_CALL(ZrfFileDefragmentExU_NT(path.c_str(), work.c_str(), 1, 1, 64, 1));
      break;
  }
  if (rc != 0) return;
  uint64_t file = ZRF_FILE_NONE;
  zrfFuzzExpect(ZRF_FUZZ_CALL(ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713,
                                                &file)) == 0,
                "a defragmented file opens");
  zrfFuzzExpect(TakeSnapshot(file) == before, "defragmenting leaves every channel's values as they were");
  zrfFuzzExpect(ZRF_FUZZ_CALL(ZrfFileClose_NT(file)) == 0, "a defragmented file closes");
}

// Each step starts from a fresh copy of the pair.
inline void DataIndex(const uint8_t* bytes, size_t size) {
  const std::string path = ScratchDir() + "/pair.zarf";
  const zrfSplitInput in = SplitInput(bytes, size);
  WriteFilePair(path, in);
  ReadPair(path);
  WriteFilePair(path, in);
  AppendToPair(path);
  zrfSnapshot before;
  if (DataFileSnapshot(in, &before)) {
    WriteFilePair(path, in);
    DefragmentPair(path, static_cast<zrfRewrite>(size % 3), before);
  }
}

}  // namespace zrfFuzz
