#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "format/zrfCursor.h"
#include "format/zrfDataType.h"
#include "format/zrfTypeTable.h"

// The raw data index of one channel in one segment (or in a run of segments
// with the same layout): what the values are and where they lie. This class
// is the standard index; the acquisition-device indexes derive from it.
//
// The virtual operations are declared in a fixed order (encode, decode,
// destructor, copy, clone, equals) that the derived classes extend.
class zrfIdx {
 public:
  // Layout kinds: chunks equally spaced, acquisition-device chunks equally
  // spaced, chunk positions and value strides listed per chunk, and chunks
  // of a run of segments spaced by one stride wider than the chunk (one
  // chunk per segment, the lead-ins between them; made by the loader only).
  static constexpr uint32_t kEqualChunks = 0;
  static constexpr uint32_t kVorexChunks = 1;
  static constexpr uint32_t kListedChunks = 2;
  static constexpr uint32_t kSpacedChunks = 3;

  zrfIdx() = default;
  // An index for `valuesPerChunk` values of `type`; unknown types fail with
  // ZRF_ERR_UNKNOWN_TYPE.
  zrfIdx(zrfDataType type, uint64_t valuesPerChunk);

  // Builds the index's form for a segment and keeps it (EncodedData): four
  // zero bytes when `previous` describes the same layout, else the full
  // form. `swap` selects big-endian numbers.
  virtual void Encode(const zrfIdx* previous, bool swap);

  // Reads the whole form at the cursor, its first u32 included, and moves
  // past it. `chunkOffset` is the channel's offset inside a chunk and is
  // kept as chunk position until the reader turns it into a file position.
  virtual void Decode(zrfCursor& cursor, uint64_t chunkOffset, bool swap);

  virtual ~zrfIdx();

  // Takes over type, width, dimension, counts, sizes and layout of `other`.
  virtual void CopyFrom(const zrfIdx& other);

  // A new index of the same class with the same content.
  virtual std::unique_ptr<zrfIdx> Clone() const;

  // True when a segment may say IDX_SAME_AS_PREVIOUS for `other`: same class,
  // data type, width, dimension, values per chunk and interleaving, and for
  // strings the same bytes per chunk.
  virtual bool Equals(const zrfIdx& other) const;

  const uint8_t* EncodedData() const { return encoded_.data(); }
  size_t EncodedSize() const { return encoded_.size(); }

  bool IsVorex() const { return kind == kVorexChunks; }
  bool IsString() const { return dataType == zrfTypeString; }

  // Bytes of this channel in one chunk: bytesPerChunk when set, else values
  // per chunk times element size. Fails with ZRF_ERR_TOO_LARGE when that overflows.
  uint64_t BytesPerChunk() const;

  // Values of the whole index (values per chunk times chunk count) and
  // their bytes; ZRF_ERR_TOO_LARGE when that overflows.
  uint64_t ValueCount() const;
  uint64_t ByteCount() const;
  // File position of chunk i: spaced by the chunk stride, or listed. ZRF_ERR_TOO_LARGE
  // when it does not fit in 64 bits, ZRF_ERR_BAD_POSITION for a chunk beyond the list.
  uint64_t ChunkPos(uint64_t i) const;
  // Distance between two values of chunk i; 0 for contiguous data. ZRF_ERR_BAD_POSITION for a
  // chunk beyond the list.
  uint64_t ValueStrideOf(uint64_t i) const;
  // The stride of the last chunk: what decides whether a following index
  // has the same layout.
  uint64_t LastValueStride() const;

  uint32_t kind = kEqualChunks;
  zrfDataType dataType = 0;
  uint64_t elementSize = 0;
  uint32_t dimension = 1;
  bool interleaved = false;  // beside the dimension, in what would be padding
  uint64_t valuesPerChunk = 0;
  // Total bytes per chunk; always set for strings (offset table and text).
  uint64_t bytesPerChunk = 0;

  // Where the values are; set by the reader of the file.
  uint64_t chunkPosition = 0;
  uint64_t valueStride = 0;
  uint64_t chunkStride = 0xFFFFFFFFFFFFFFFFull;
  uint64_t chunkCount = 0;
  // kListedChunks only: position and value stride of every chunk, in chunk
  // order; chunkCount is their length, and chunkPosition and valueStride
  // are not used.
  std::vector<uint64_t> chunkPositions;
  std::vector<uint64_t> valueStrides;

 protected:
  zrfIdx(const zrfIdx&) = default;
  zrfIdx& operator=(const zrfIdx&) = default;

  // Resets the fields a decode does not read.
  void ResetPlacement(uint64_t chunkOffset);

  std::vector<uint8_t> encoded_;
};
