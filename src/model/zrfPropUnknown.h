#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/zrfPropAbs.h"

// A property whose type the library cannot hold a value of. Only its name
// and type are kept; every use of the value fails with the stored code
// (ZRF_ERR_EXTENDED_FLOAT for the extended-precision type 11, ZRF_ERR_UNKNOWN_TYPE for any other).
class zrfPropUnknown final : public zrfPropAbs {
 public:
  zrfPropUnknown(std::string name, zrfDataType type);
  ~zrfPropUnknown() override;

  std::unique_ptr<zrfPropUnknown> Clone() const { return std::unique_ptr<zrfPropUnknown>(DoClone()); }

  int32_t StoredCode() const { return code_; }

  [[noreturn]] void GetValue(void* dest) const override;
  [[noreturn]] bool UpdateValue(zrfCursor& cursor, bool fromFile, bool swap) override;
  [[noreturn]] void Serialize(bool bigEndian) override;
  // Name and type only: there is no value to compare.
  bool IsEqual(const zrfPropAbs& other) const override;

 protected:
  zrfPropUnknown* DoClone() const override;
  [[noreturn]] uint64_t EncodedValueSize() const override;
  [[noreturn]] void EncodeValue(uint8_t* out, bool bigEndian) const override;

 private:
  zrfPropUnknown(const zrfPropUnknown&) = default;

  int32_t code_;
};
