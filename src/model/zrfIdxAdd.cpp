#include "model/zrfIdxAdd.h"

#include <memory>
#include <typeinfo>
#include <utility>

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"

namespace {

constexpr uint64_t kUnknownStride = 0xFFFFFFFFFFFFFFFFull;

void CheckCompatible(const zrfIdx& existing, const zrfIdx& added) {
  if (existing.dataType != added.dataType) zrfRaise(ZRF_ERR_TYPE_MISMATCH);
  if (existing.dimension != added.dimension) zrfRaise(ZRF_ERR_DIMENSION_MISMATCH);
}

bool SameLayout(const zrfIdx& a, const zrfIdx& b) {
  if (a.dataType != b.dataType || a.elementSize != b.elementSize || a.dimension != b.dimension ||
      a.valuesPerChunk != b.valuesPerChunk || a.LastValueStride() != b.LastValueStride()) {
    return false;
  }
  if (a.IsString() && a.bytesPerChunk != b.bytesPerChunk) return false;
  // Device indexes also place their values by their scaler records and raw
  // buffer widths; chunks described by other records are another layout.
  if ((a.IsVorex() || b.IsVorex()) && !a.Equals(b)) return false;
  return true;
}

// True when b's chunks follow a's directly, a's chunk stride apart. An
// index that lists its chunks takes any index of its layout.
bool Continues(const zrfIdx& a, const zrfIdx& b) {
  if (!SameLayout(a, b)) return false;
  if (a.kind == zrfIdx::kListedChunks) return true;
  const uint64_t stride = a.chunkStride;
  if (stride == kUnknownStride || b.chunkStride != stride) return false;
  uint64_t span = 0;
  uint64_t end = 0;
  if (__builtin_mul_overflow(a.chunkCount, stride, &span)) return false;
  if (__builtin_add_overflow(a.chunkPosition, span, &end)) return false;
  return end == b.chunkPosition;
}

// Turns a one-chunk index of equally spaced chunks into one that lists them.
void ToListed(zrfIdx& idx) {
  if (idx.kind == zrfIdx::kListedChunks) return;
  idx.kind = zrfIdx::kListedChunks;
  idx.chunkPositions.assign(1, idx.chunkPosition);
  idx.valueStrides.assign(1, idx.valueStride);
  idx.chunkCount = 1;
}

// Turns an index that lists fewer than two chunks back into one of equally
// spaced chunks; its chunk stride is kept.
void ToEqual(zrfIdx& idx) {
  if (idx.kind != zrfIdx::kListedChunks) return;
  if (!idx.chunkPositions.empty()) idx.chunkPosition = idx.chunkPositions.front();
  if (!idx.valueStrides.empty()) idx.valueStride = idx.valueStrides.front();
  idx.chunkCount = idx.chunkPositions.size();
  idx.chunkPositions.clear();
  idx.valueStrides.clear();
  idx.kind = zrfIdx::kEqualChunks;
}

// Adds b's chunks to a's.
void Extend(zrfIdx& a, const zrfIdx& b) {
  if (a.kind != zrfIdx::kListedChunks) {
    a.chunkCount = zrfCheckedAdd(a.chunkCount, b.chunkCount);
    return;
  }
  const uint64_t added = b.kind == zrfIdx::kListedChunks ? b.chunkPositions.size() : b.chunkCount;
  for (uint64_t i = 0; i < added; ++i) {
    a.chunkPositions.push_back(b.ChunkPos(i));
    a.valueStrides.push_back(b.ValueStrideOf(i));
  }
  a.chunkStride = b.chunkStride;
  a.chunkCount = a.chunkPositions.size();
}

bool IsSingleChunk(const zrfIdx& idx) {
  return idx.kind == zrfIdx::kEqualChunks && idx.chunkCount == 1;
}

// The run extension: `m` is the added index as one of equally spaced
// chunks. True when it was taken into the last index.
bool ExtendRun(std::vector<std::unique_ptr<zrfIdx>>& list, const zrfIdx& m) {
  zrfIdx& last = *list.back();
  if (last.kind == zrfIdx::kEqualChunks) {
    if (!Continues(last, m)) return false;
    Extend(last, m);
    return true;
  }
  if (last.kind != zrfIdx::kListedChunks || last.chunkPositions.empty()) return false;

  // The last listed chunk, seen as the start of a run of its own. The lists
  // are moved aside while cloning: copying them for every added chunk would
  // make loading a file of many segments quadratic.
  std::vector<uint64_t> positions, strides;
  positions.swap(last.chunkPositions);
  strides.swap(last.valueStrides);
  std::unique_ptr<zrfIdx> tail = last.Clone();
  positions.swap(last.chunkPositions);
  strides.swap(last.valueStrides);
  tail->chunkPositions.assign(1, last.chunkPositions.back());
  tail->valueStrides.assign(1, last.valueStrides.back());
  ToEqual(*tail);
  if (!Continues(*tail, m)) return false;
  Extend(*tail, m);
  if (last.chunkPositions.size() == 1) {
    list.back() = std::move(tail);
    return true;
  }
  last.chunkPositions.pop_back();
  last.valueStrides.pop_back();
  last.chunkCount = last.chunkPositions.size();
  if (last.chunkCount < 2) ToEqual(last);
  list.push_back(std::move(tail));
  return true;
}

// Standard indexes only: device indexes take the general rules.
bool IsPlain(const zrfIdx& idx) { return typeid(idx) == typeid(zrfIdx); }

// True when `m` starts at `last`'s chunk stride after the last listed
// chunk, where ExtendRun would split that chunk off into a run.
bool FollowsLastListed(const zrfIdx& last, const zrfIdx& m) {
  const uint64_t stride = last.chunkStride;
  if (stride == kUnknownStride || m.chunkStride != stride) return false;
  uint64_t end = 0;
  if (__builtin_add_overflow(last.chunkPositions.back(), stride, &end)) return false;
  return end == m.chunkPosition;
}

// The additions of zrfAddIdx that only extend the last index, in its order
// of rules, made without a copy of `m`: a writer hands over one chunk per
// channel and flush. False where zrfAddIdx has to take its general path.
bool ExtendLastInPlace(zrfIdx& last, const zrfIdx& m) {
  if (!IsPlain(last) || !IsPlain(m) || m.kind != zrfIdx::kEqualChunks) return false;
  if (last.kind == zrfIdx::kEqualChunks && Continues(last, m)) {
    Extend(last, m);
    return true;
  }
  const bool listed = last.kind == zrfIdx::kListedChunks;
  if (listed && (last.chunkPositions.empty() || FollowsLastListed(last, m))) return false;
  if ((listed || IsSingleChunk(last)) && IsSingleChunk(m) && SameLayout(last, m)) {
    ToListed(last);
    Extend(last, m);
    return true;
  }
  return false;
}

}  // namespace

bool zrfIdxFits(const zrfObj& obj, const zrfIdx& idx) {
  const auto fits = [&](const zrfIdx* existing) {
    return existing == nullptr || (existing->dataType == idx.dataType && existing->dimension == idx.dimension);
  };
  return (obj.twin == nullptr || fits(obj.twin->LastIdx())) && fits(obj.LastIdx());
}

void zrfCheckIdxFits(const zrfObj& obj, const zrfIdx& idx) {
  if (obj.twin != nullptr && obj.twin->LastIdx() != nullptr) CheckCompatible(*obj.twin->LastIdx(), idx);
  if (obj.LastIdx() != nullptr) CheckCompatible(*obj.LastIdx(), idx);
}

namespace {

void CheckAddable(const zrfObj& obj, const zrfIdx& idx, bool replace) {
  if (!replace) {
    zrfCheckIdxFits(obj, idx);
  } else if (obj.twin != nullptr && obj.twin->LastIdx() != nullptr) {
    CheckCompatible(*obj.twin->LastIdx(), idx);
  }
}

// zrfAddIdx once the checks passed, with the index to add or keep.
void AddChecked(zrfObj& obj, std::unique_ptr<zrfIdx> added, bool replace) {
  auto& list = obj.Indexes();
  if (added->kind == zrfIdx::kListedChunks && added->chunkPositions.size() < 2) ToEqual(*added);
  if (replace) list.clear();
  if (list.empty()) {
    list.push_back(std::move(added));
    return;
  }
  zrfIdx& last = *list.back();

  if (added->kind == zrfIdx::kEqualChunks && ExtendRun(list, *added)) return;

  if ((last.kind == zrfIdx::kListedChunks || IsSingleChunk(last)) &&
      (added->kind == zrfIdx::kListedChunks || IsSingleChunk(*added)) && SameLayout(last, *added)) {
    ToListed(last);
    Extend(last, *added);
    return;
  }

  if (last.kind == added->kind && Continues(last, *added)) {
    Extend(last, *added);
    return;
  }
  list.push_back(std::move(added));
}

}  // namespace

void zrfAddIdx(zrfObj& obj, const zrfIdx& idx, bool replace) {
  CheckAddable(obj, idx, replace);
  if (!replace && !obj.Indexes().empty() && ExtendLastInPlace(*obj.Indexes().back(), idx)) return;
  AddChecked(obj, idx.Clone(), replace);
}

void zrfAddIdx(zrfObj& obj, std::unique_ptr<zrfIdx> idx, bool replace) {
  CheckAddable(obj, *idx, replace);
  AddChecked(obj, std::move(idx), replace);
}

namespace {

// Spaced runs shorter than this go back into a list when they break, and a
// list gives its tail to a run once that many chunks are equally spaced:
// chunks at irregular places then cost no more than in a list.
constexpr uint64_t kShortestRun = 8;

// Makes a one-chunk index and the single chunk `m` after it a run spaced
// by their distance.
bool StartSpacedRun(zrfIdx& last, const zrfIdx& m) {
  if (last.kind != zrfIdx::kEqualChunks || last.chunkCount != 1) return false;
  if (m.chunkPosition <= last.chunkPosition) return false;
  last.kind = zrfIdx::kSpacedChunks;
  last.chunkStride = m.chunkPosition - last.chunkPosition;
  last.chunkCount = 2;
  return true;
}

// A list whose last kShortestRun - 1 chunks and the single chunk `m` are
// equally spaced: those chunks leave the list and start a run with `m`.
bool SplitListTail(std::vector<std::unique_ptr<zrfIdx>>& list, const zrfIdx& m) {
  zrfIdx& last = *list.back();
  const size_t n = last.chunkPositions.size();
  const size_t tail = kShortestRun - 1;
  if (last.kind != zrfIdx::kListedChunks || n < tail) return false;
  const uint64_t end = last.chunkPositions[n - 1];
  if (m.chunkPosition <= end) return false;
  const uint64_t stride = m.chunkPosition - end;
  for (size_t i = n - tail + 1; i < n; ++i) {
    const uint64_t a = last.chunkPositions[i - 1];
    const uint64_t b = last.chunkPositions[i];
    if (b <= a || b - a != stride || last.valueStrides[i] != m.valueStride) return false;
  }
  if (last.valueStrides[n - tail] != m.valueStride) return false;
  std::unique_ptr<zrfIdx> run = m.Clone();
  run->kind = zrfIdx::kSpacedChunks;
  run->chunkPosition = last.chunkPositions[n - tail];
  run->chunkStride = stride;
  run->chunkCount = kShortestRun;
  last.chunkPositions.resize(n - tail);
  last.valueStrides.resize(n - tail);
  last.chunkCount = n - tail;
  if (last.chunkCount < 2) ToEqual(last);
  if (last.chunkCount == 0) {
    list.back() = std::move(run);
  } else {
    list.push_back(std::move(run));
  }
  return true;
}

// A short run that the next chunk does not follow goes back into a list,
// which takes that chunk and those after it as zrfAddIdx adds them.
void ShortRunToList(zrfIdx& run) {
  std::vector<uint64_t> positions(run.chunkCount);
  for (uint64_t i = 0; i < run.chunkCount; ++i) positions[i] = run.ChunkPos(i);
  run.chunkPositions.swap(positions);
  run.valueStrides.assign(run.chunkPositions.size(), run.valueStride);
  run.kind = zrfIdx::kListedChunks;
}

// Takes `m` into the list's last index without copying it; false when it
// has to be added as a new index.
bool ExtendInPlace(std::vector<std::unique_ptr<zrfIdx>>& list, const zrfIdx& m) {
  zrfIdx& last = *list.back();
  if (!IsPlain(last) || !IsPlain(m) || m.kind != zrfIdx::kEqualChunks || m.chunkCount == 0) return false;
  if (!SameLayout(last, m)) return false;
  if (last.kind == zrfIdx::kEqualChunks && Continues(last, m)) {
    Extend(last, m);
    return true;
  }
  if (m.chunkCount != 1) return false;
  if (last.kind == zrfIdx::kSpacedChunks) {
    if (zrfRunEndsAt(last, m.chunkPosition)) {
      last.chunkCount = zrfCheckedAdd(last.chunkCount, 1);
      return true;
    }
    if (last.chunkCount < kShortestRun) ShortRunToList(last);
    return false;
  }
  return StartSpacedRun(last, m) || SplitListTail(list, m);
}

}  // namespace

void zrfAddLoadedIdx(zrfObj& obj, const zrfIdx& idx) {
  zrfCheckIdxFits(obj, idx);
  if (!obj.Indexes().empty() && ExtendInPlace(obj.Indexes(), idx)) return;
  zrfAddIdx(obj, idx, false);
}
