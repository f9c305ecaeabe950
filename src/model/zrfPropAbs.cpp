/*
 * Manages the cached record of a property: Serialize builds it once, a copy duplicates it along
 * with the saved flag, and DiscardSerialized drops both so that the next Serialize encodes afresh.
 */
#include "model/zrfPropAbs.h"

#include <cstring>
#include <limits>
#include <new>

#include "base/zrfThrow.h"
#include "format/zrfByteOrder.h"

zrfPropAbs::~zrfPropAbs() = default;

zrfPropAbs::zrfPropAbs(const zrfPropAbs& other)
    : zrfBaseObj(other), type_(other.type_), saved_(other.saved_) {
  if (other.serialized_) {
    serialized_.reset(new (std::nothrow) uint8_t[other.serializedSize_]);
    if (!serialized_) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
    std::memcpy(serialized_.get(), other.serialized_.get(), other.serializedSize_);
    serializedSize_ = other.serializedSize_;
  }
}

void zrfPropAbs::DiscardSerialized() {
  serialized_.reset();
  serializedSize_ = 0;
  saved_ = false;
}

void zrfPropAbs::Serialize(bool bigEndian) {
  if (serialized_) return;
  const uint64_t nameSize = name_.size();
  // The record stores the name length in 32 bits.
  if (nameSize > std::numeric_limits<uint32_t>::max()) zrfThrowDirect(ZRF_ERR_TOO_LARGE);
  const uint64_t valueSize = EncodedValueSize();
  // A 3-byte name with a 4-byte value takes 4 + 3 + 4 + 4 = 15 bytes, the value starting at offset
  // 11.
  const uint64_t total = 4 + nameSize + 4 + valueSize;
  std::unique_ptr<uint8_t[]> record(new (std::nothrow) uint8_t[total]);
  if (!record) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  uint8_t* p = record.get();
  zrfPutU32(p, static_cast<uint32_t>(nameSize), bigEndian);
  if (nameSize) std::memcpy(p + 4, name_.data(), nameSize);
  zrfPutU32(p + 4 + nameSize, type_, bigEndian);
  EncodeValue(p + 8 + nameSize, bigEndian);
  // Cached only when complete, so a failure above leaves no partial record.
  serialized_ = std::move(record);
  serializedSize_ = total;
}
