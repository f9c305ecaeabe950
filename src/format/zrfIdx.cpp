#include "format/zrfIdx.h"

#include <typeinfo>

#include "base/zrfThrow.h"
#include "format/zrfByteWriter.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfTypeTable.h"

namespace {

constexpr uint32_t kStandardLength = 20;
constexpr uint32_t kStringLength = 28;

}  // namespace

zrfIdx::zrfIdx(zrfDataType type, uint64_t values)
    : dataType(type), elementSize(zrfTypeSize(type)), valuesPerChunk(values) {}

zrfIdx::~zrfIdx() = default;

uint64_t zrfIdx::BytesPerChunk() const {
  if (bytesPerChunk != 0) return bytesPerChunk;
  return zrfCheckedMul(valuesPerChunk, elementSize);
}

uint64_t zrfIdx::ValueCount() const { return zrfCheckedMul(valuesPerChunk, chunkCount); }

uint64_t zrfIdx::ByteCount() const { return zrfCheckedMul(BytesPerChunk(), chunkCount); }

uint64_t zrfIdx::ChunkPos(uint64_t i) const {
  if (kind == kListedChunks) {
    if (i >= chunkPositions.size()) zrfRaise(ZRF_ERR_BAD_POSITION);
    return chunkPositions[i];
  }
  return zrfCheckedAdd(chunkPosition, i == 0 ? 0 : zrfCheckedMul(i, chunkStride));
}

uint64_t zrfIdx::ValueStrideOf(uint64_t i) const {
  if (kind != kListedChunks) return valueStride;
  if (i >= valueStrides.size()) zrfRaise(ZRF_ERR_BAD_POSITION);
  return valueStrides[i];
}

uint64_t zrfIdx::LastValueStride() const {
  if (kind == kListedChunks && !valueStrides.empty()) return valueStrides.back();
  return valueStride;
}

void zrfIdx::Encode(const zrfIdx* previous, bool swap) {
  encoded_.clear();
  zrfByteWriter out(encoded_, swap);
  if (previous != nullptr && Equals(*previous)) {
    out.u32(IDX_SAME_AS_PREVIOUS);
    return;
  }
  out.u32(IsString() ? kStringLength : kStandardLength);
  out.u32(dataType);
  out.u32(dimension);
  out.u64(valuesPerChunk);
  if (IsString()) out.u64(bytesPerChunk);
}

void zrfIdx::Decode(zrfCursor& cursor, uint64_t chunkOffset, bool swap) {
  cursor.u32(swap);  // The length is implied by the data type.
  dataType = cursor.u32(swap);
  dimension = cursor.u32(swap);
  valuesPerChunk = cursor.u64(swap);
  bytesPerChunk = IsString() ? cursor.u64(swap) : 0;
  elementSize = zrfTypeSize(dataType);
  kind = kEqualChunks;
  ResetPlacement(chunkOffset);
  encoded_.clear();
}

void zrfIdx::ResetPlacement(uint64_t chunkOffset) {
  interleaved = false;
  chunkPosition = chunkOffset;
  valueStride = 0;
  chunkStride = 0xFFFFFFFFFFFFFFFFull;
  chunkCount = 0;
  chunkPositions.clear();
  valueStrides.clear();
}

void zrfIdx::CopyFrom(const zrfIdx& other) {
  if (&other == this) return;
  // Only the device classes lay out device chunks.
  kind = other.kind == kVorexChunks ? kEqualChunks : other.kind;
  dataType = other.dataType;
  elementSize = other.elementSize;
  dimension = other.dimension;
  valuesPerChunk = other.valuesPerChunk;
  bytesPerChunk = other.bytesPerChunk;
  interleaved = other.interleaved;
  chunkPosition = other.chunkPosition;
  valueStride = other.valueStride;
  chunkStride = other.chunkStride;
  chunkCount = other.chunkCount;
  chunkPositions = other.chunkPositions;
  valueStrides = other.valueStrides;
  encoded_.clear();
}

std::unique_ptr<zrfIdx> zrfIdx::Clone() const { return std::unique_ptr<zrfIdx>(new zrfIdx(*this)); }

bool zrfIdx::Equals(const zrfIdx& other) const {
  // Different classes never compare equal: a segment saying "same as
  // previous" would otherwise turn a device index into a standard one.
  if (typeid(*this) != typeid(other)) return false;
  if (dataType != other.dataType || elementSize != other.elementSize ||
      dimension != other.dimension || valuesPerChunk != other.valuesPerChunk ||
      interleaved != other.interleaved) {
    return false;
  }
  return !IsString() || bytesPerChunk == other.bytesPerChunk;
}
