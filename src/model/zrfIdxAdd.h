#pragma once

#include <memory>

#include "format/zrfIdx.h"
#include "model/zrfObj.h"

// Adds a copy of `idx` to the end of the object's index list, coalescing it
// with the last index where the two describe one run of chunks, so that the
// list holds one index per run rather than one per segment:
//  - a contiguation of the last index (same layout, same known chunk
//    stride, first chunk right after the last one) only adds chunks;
//  - single chunks of the same layout that do not line up are collected in
//    one index that lists every chunk's position and value stride.
// With `replace` the list is emptied first. Where the last index of a
// standard channel only takes more chunks, no copy of `idx` is made.
//
// A data type other than that of the twin's last index or of the list's
// last index fails with ZRF_ERR_TYPE_MISMATCH, another dimension with ZRF_ERR_DIMENSION_MISMATCH;
// the list is then left as it was.
void zrfAddIdx(zrfObj& obj, const zrfIdx& idx, bool replace);
// The same with an index made for the list, which it keeps or drops.
void zrfAddIdx(zrfObj& obj, std::unique_ptr<zrfIdx> idx, bool replace);

// The loader's addition of one segment's chunks: as zrfAddIdx, and single
// chunks of one layout that follow each other at one distance wider than
// the chunk (a chunk per segment, the lead-ins between them) become one
// index of spaced chunks, so that a regular file needs a few indexes
// whatever its segment count. Where the last index takes the chunks it is
// extended in place, without a copy of `idx`. Fails as zrfAddIdx.
void zrfAddLoadedIdx(zrfObj& obj, const zrfIdx& idx);

// True when a chunk at `position` is the next of `run`'s equally spaced
// chunks.
inline bool zrfRunEndsAt(const zrfIdx& run, uint64_t position) {
  uint64_t span = 0;
  uint64_t end = 0;
  if (__builtin_mul_overflow(run.chunkCount, run.chunkStride, &span)) return false;
  if (__builtin_add_overflow(run.chunkPosition, span, &end)) return false;
  return end == position;
}

// The loader's shortcut for the next chunk of a regular file: when `run`,
// the last index of its object, is a run of spaced chunks that a single
// chunk at `position` continues, of the layout of `stated` with
// `valuesPerChunk` values `valueStride` apart, the run takes the chunk as
// zrfAddLoadedIdx would and this returns true; else nothing changes. Inline:
// a regular file takes this path once per channel and segment.
inline bool zrfContinueRun(zrfIdx& run, const zrfIdx& stated, uint64_t position, uint64_t valuesPerChunk,
                           uint64_t valueStride, bool interleaved) {
  // Only plain indexes make runs, and a stated index that is not a device
  // index is a plain one; the rest is the layout test of zrfAddIdx.
  const uint64_t bytesPerChunk = valuesPerChunk == stated.valuesPerChunk ? stated.bytesPerChunk : 0;
  if (run.kind != zrfIdx::kSpacedChunks || stated.IsVorex() || run.dataType != stated.dataType ||
      run.elementSize != stated.elementSize || run.dimension != stated.dimension ||
      run.valuesPerChunk != valuesPerChunk || run.valueStride != valueStride || run.interleaved != interleaved ||
      (run.IsString() && run.bytesPerChunk != bytesPerChunk) || !zrfRunEndsAt(run, position) ||
      run.chunkCount == UINT64_MAX) {
    return false;
  }
  ++run.chunkCount;
  return true;
}

// Raises what adding `idx` to the end of the object's list would raise
// (ZRF_ERR_TYPE_MISMATCH, ZRF_ERR_DIMENSION_MISMATCH), changing nothing: a writer checks this
// before it writes.
void zrfCheckIdxFits(const zrfObj& obj, const zrfIdx& idx);
// The same as a test: false where zrfCheckIdxFits would raise.
bool zrfIdxFits(const zrfObj& obj, const zrfIdx& idx);
