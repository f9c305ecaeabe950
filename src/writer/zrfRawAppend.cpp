#include "writer/zrfRawAppend.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "base/zrfThrow.h"
#include "format/zrfByteWriter.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfIdx.h"
#include "format/zrfStringBlock.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfRawCount.h"
#include "model/zrfIdxAdd.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"

namespace {

bool IsFormatChangingWithRecords(const zrfIdx* idx) {
  const auto* fc = dynamic_cast<const zrfVorexFCIdx*>(idx);
  return fc != nullptr && fc->RecordCount() != 0;
}

void CheckAppendable(const zrfObj& obj) {
  if (IsFormatChangingWithRecords(obj.LastIdx())) zrfRaise(ZRF_ERR_NEEDS_4713);
  if (obj.twin != nullptr) {
    if (IsFormatChangingWithRecords(obj.twin->LastIdx())) zrfRaise(ZRF_ERR_NEEDS_4713);
    const auto& theirs = obj.twin->Indexes();
    if (!theirs.empty() && theirs.front()->dimension > 1) zrfRaise(ZRF_ERR_DIMENSION_MISMATCH);
  }
}

// The object's pending index, created on the first append after a segment.
zrfIdx& PendingIdx(zrfObj& obj, zrfDataType type) {
  if (obj.LastIdx() == nullptr) {
    zrfCheckType(type, true);
    // Created empty: the count grows only once the bytes are in place.
    zrfAddIdx(obj, std::make_unique<zrfIdx>(type, 0), false);
  }
  return *obj.LastIdx();
}

}  // namespace

void zrfGrowPending(std::vector<uint8_t>& pending, uint64_t size) {
  if (size <= pending.size()) return;
  try {
    std::vector<uint8_t> grown;
    grown.reserve(size);
    grown.assign(pending.begin(), pending.end());
    grown.resize(size);
    pending.swap(grown);
  } catch (const std::bad_alloc&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  } catch (const std::length_error&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  }
}

void zrfAppendPending(std::vector<uint8_t>& pending, const void* bytes, uint64_t length) {
  if (length == 0) return;
  const uint64_t newSize = zrfCheckedAdd(pending.size(), length);
  try {
    // Doubling keeps many small appends linear; the values are copied in
    // once, without first zeroing their place.
    if (newSize > pending.capacity()) pending.reserve(std::max<uint64_t>(newSize, 2 * pending.capacity()));
    const auto* first = static_cast<const uint8_t*>(bytes);
    pending.insert(pending.end(), first, first + length);
  } catch (const std::bad_alloc&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  } catch (const std::length_error&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  }
}

void zrfAppendRaw(zrfObj& obj, zrfDataType type, uint64_t count, const void* values) {
  CheckAppendable(obj);
  const zrfDataType effective = obj.LastIdx() ? obj.LastIdx()->dataType : type;
  if (effective == zrfTypeString) zrfRaise(ZRF_ERR_NOT_STRING);
  zrfCheckType(effective, true);
  const uint64_t bytes = zrfCheckedMul(count, zrfTypeSize(effective));
  const bool created = obj.LastIdx() == nullptr;
  zrfIdx& idx = PendingIdx(obj, effective);
  try {
    const uint64_t newCount = zrfCheckedAdd(idx.valuesPerChunk, count);
    std::vector<uint8_t>& raw = obj.Pending().raw;
    if (raw.empty() && obj.twin != nullptr && obj.twin->PendingIfAny() != nullptr) {
      raw.swap(obj.twin->Pending().spare);
    }
    zrfAppendPending(raw, values, bytes);
    idx.valuesPerChunk = newCount;
  } catch (...) {
    if (created) obj.Indexes().pop_back();
    throw;
  }
}

void zrfAppendStrings(zrfObj& obj, const std::vector<std::string>& strings, bool bigEndian) {
  CheckAppendable(obj);
  if (obj.LastIdx() != nullptr && !obj.LastIdx()->IsString()) zrfRaise(ZRF_ERR_NOT_STRING);

  const uint64_t oldCount = zrfPendingCount(obj);
  if (obj.PendingRaw().size() != zrfCheckedMul(oldCount, kStringOffsetSize)) zrfRaise(ZRF_ERR_GENERIC);

  uint64_t chars = obj.PendingText().size();
  for (const std::string& s : strings) {
    chars = zrfCheckedAdd(chars, s.size());
    if (chars > UINT32_MAX) zrfRaise(ZRF_ERR_TOO_LARGE);
  }
  const uint64_t newCount = zrfCheckedAdd(oldCount, strings.size());
  const uint64_t total = zrfCheckedAdd(zrfCheckedMul(newCount, kStringOffsetSize), chars);

  // Offsets and characters grow apart, each at its end; what a failed
  // allocation leaves behind is cut off again.
  zrfPendingData& pending = obj.Pending();
  const size_t oldTable = pending.raw.size();
  const size_t oldChars = pending.text.size();
  try {
    uint64_t end = oldChars;
    for (const std::string& s : strings) {
      zrfAppendPending(pending.text, s.data(), s.size());
      end += s.size();
      uint8_t offset[kStringOffsetSize];
      zrfStoreU32(offset, static_cast<uint32_t>(end), bigEndian);
      zrfAppendPending(pending.raw, offset, sizeof offset);
    }
    zrfIdx& idx = PendingIdx(obj, zrfTypeString);
    idx.valuesPerChunk = newCount;
    idx.bytesPerChunk = total;
  } catch (...) {
    pending.raw.resize(oldTable);
    pending.text.resize(oldChars);
    throw;
  }
}
