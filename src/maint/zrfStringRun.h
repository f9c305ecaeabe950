#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "maint/zrfByteSink.h"

class zrfFile;
class zrfIdx;
class zrfObj;

// A run of consecutive strings of a loaded string channel, copied into one
// new block (end offset table, then the characters) without holding more
// than a batch of it in memory. The channel's blocks are read from the
// file's data handle; offsets that decrease or point past their block fail
// with ZRF_ERR_READ_FAILED.
class zrfStringRun {
 public:
  zrfStringRun(zrfFile& file, const zrfObj& channel, uint64_t first, uint64_t count);

  // Character bytes of the run. ZRF_ERR_TOO_LARGE when they do not fit the 32-bit end
  // offsets of one block.
  uint64_t CharBytes();
  // The run's end offset table, in the requested byte order.
  void WriteOffsets(const zrfByteSink& sink, bool bigEndian);
  // The run's characters.
  void WriteChars(const zrfByteSink& sink);

 private:
  // The part of one chunk's block that the run covers: strings [from, to)
  // of the chunk's `perChunk`.
  struct Slice {
    uint64_t position;
    uint64_t perChunk;
    uint64_t blockSize;
    uint64_t from;
    uint64_t to;
  };
  void ForEachSlice(const std::function<void(const Slice&)>& visit);
  // End offsets of strings [from, to) of a slice's chunk, checked against
  // the block and against `floor` (the end of the string before `from`).
  void ReadEnds(const Slice& slice, uint64_t from, uint64_t to, uint32_t floor, std::vector<uint32_t>& out);
  // Character range [begin, end) of a slice.
  void CharRange(const Slice& slice, uint32_t* begin, uint32_t* end);

  zrfFile& file_;
  const zrfObj& channel_;
  uint64_t first_;
  uint64_t count_;
};
