/*
 * Holds a string value and moves it between the cursor, the caller and the serialized form.
 * Reading is shared by construction through the factory and by updates. In serialized form the
 * value is a 32-bit length followed by the bytes, without a terminator.
 */
#include "model/zrfPropString.h"

#include <cstring>
#include <limits>

#include "base/zrfThrow.h"
#include "format/zrfByteOrder.h"
#include "base/zrfHandOut.h"
#include "format/zrfTypeTable.h"

zrfPropString::zrfPropString(std::string name, std::string value)
    : zrfPropAbs(std::move(name), zrfTypeString), value_(std::move(value)) {}

zrfPropString::~zrfPropString() = default;

zrfPropString* zrfPropString::DoClone() const { return new zrfPropString(*this); }

void zrfPropString::GetValue(void* dest) const {
  zrfHandOutBytes(value_, static_cast<char**>(dest));
}

std::string zrfPropString::Read(zrfCursor& cursor, bool fromFile, bool swap) {
  if (!fromFile) return cursor.zstring();
  const uint32_t length = cursor.u32(swap);
  // take() checks the length against the buffer before anything is copied.
  const uint8_t* bytes = cursor.take(length);
  // The explicit length keeps zero bytes inside the value.
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

bool zrfPropString::UpdateValue(zrfCursor& cursor, bool fromFile, bool swap) {
  // Read into a local first, so a failed read leaves the old value in place.
  std::string v = Read(cursor, fromFile, swap);
  // The serialized form is dropped only when the value really changes; setting an equal value
  // keeps it.
  if (v != value_) {
    value_ = std::move(v);
    DiscardSerialized();
  }
  return IsSaved();
}

bool zrfPropString::IsEqual(const zrfPropAbs& other) const {
  const auto* p = dynamic_cast<const zrfPropString*>(&other);
  return p && IsSameName(other) && p->value_ == value_;
}

uint64_t zrfPropString::EncodedValueSize() const {
  // The length field has 32 bits. This check is what keeps the cast in EncodeValue from losing
  // bits.
  if (value_.size() > std::numeric_limits<uint32_t>::max()) zrfThrowDirect(ZRF_ERR_TOO_LARGE);
  return 4 + value_.size();
}

// Needs room for EncodedValueSize() bytes: "abc" in big-endian order takes seven, 00 00 00 03 61
// 62 63. An empty value writes the length alone.
void zrfPropString::EncodeValue(uint8_t* out, bool bigEndian) const {
  zrfPutU32(out, static_cast<uint32_t>(value_.size()), bigEndian);
  if (!value_.empty()) std::memcpy(out + 4, value_.data(), value_.size());
}
