#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "format/zrfByteOrder.h"
#include "format/zrfDataType.h"
#include "model/zrfPropAbs.h"

// Bytes that a byte-order change reverses together: complex numbers swap
// their two parts separately, everything else (timestamps included) swaps
// as a whole.
template <typename T>
struct zrfSwapUnit {
  static constexpr size_t value = sizeof(T);
};
template <>
struct zrfSwapUnit<cmplx64> {
  static constexpr size_t value = sizeof(float);
};
template <>
struct zrfSwapUnit<cmplx128> {
  static constexpr size_t value = sizeof(double);
};

// A property holding one fixed-size value of type code `Code`. The value is
// kept in the host's (little-endian) layout, which is also the file's
// little-endian layout.
template <typename T, zrfDataType Code>
class zrfProp final : public zrfPropAbs {
  static_assert(std::is_trivially_copyable<T>::value, "values are copied bytewise");

 public:
  zrfProp(std::string name, const T& value) : zrfPropAbs(std::move(name), Code), value_(value) {}
  zrfProp(std::string name, zrfCursor& cursor, bool swap)
      : zrfPropAbs(std::move(name), Code), value_(Read(cursor, swap)) {}

  std::unique_ptr<zrfProp> Clone() const { return std::unique_ptr<zrfProp>(DoClone()); }

  const T& Value() const { return value_; }

  void GetValue(void* dest) const override { std::memcpy(dest, &value_, sizeof(T)); }

  bool UpdateValue(zrfCursor& cursor, bool /*fromFile*/, bool swap) override {
    const T v = Read(cursor, swap);
    if (!SameBytes(v, value_)) {
      value_ = v;
      DiscardSerialized();
    }
    return IsSaved();
  }

  bool IsEqual(const zrfPropAbs& other) const override {
    const auto* p = dynamic_cast<const zrfProp*>(&other);
    return p && IsSameName(other) && SameBytes(value_, p->value_);
  }

 protected:
  zrfProp* DoClone() const override { return new zrfProp(*this); }

  uint64_t EncodedValueSize() const override { return sizeof(T); }

  void EncodeValue(uint8_t* out, bool bigEndian) const override {
    std::memcpy(out, &value_, sizeof(T));
    if (bigEndian) zrfReverseUnits(out, sizeof(T), zrfSwapUnit<T>::value);
  }

 private:
  zrfProp(const zrfProp&) = default;

  // Values compare bytewise, so that a NaN equals itself and 0.0 differs
  // from -0.0: "unchanged" means the stored bytes would not change.
  static bool SameBytes(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

  static T Read(zrfCursor& cursor, bool swap) {
    uint8_t bytes[sizeof(T)];
    cursor.copy(bytes, sizeof(T), false);
    if (swap) zrfReverseUnits(bytes, sizeof(T), zrfSwapUnit<T>::value);
    if constexpr (std::is_same<T, bool>::value) {
      // Any nonzero byte is true; a bool object must hold 0 or 1.
      return bytes[0] != 0;
    } else {
      T v;
      std::memcpy(&v, bytes, sizeof(T));
      return v;
    }
  }

  T value_;
};
