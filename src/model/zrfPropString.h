#pragma once

#include <memory>
#include <string>

#include "model/zrfPropAbs.h"

// A property of type 32: a UTF-8 byte string (it may contain any byte).
class zrfPropString final : public zrfPropAbs {
 public:
  zrfPropString(std::string name, std::string value);
  ~zrfPropString() override;

  std::unique_ptr<zrfPropString> Clone() const { return std::unique_ptr<zrfPropString>(DoClone()); }

  const std::string& Value() const { return value_; }

  // Stores a malloc'd, zero-terminated copy into the char* at `dest`.
  void GetValue(void* dest) const override;
  bool UpdateValue(zrfCursor& cursor, bool fromFile, bool swap) override;
  bool IsEqual(const zrfPropAbs& other) const override;

  // Reads a string value in the form UpdateValue describes.
  static std::string Read(zrfCursor& cursor, bool fromFile, bool swap);

 protected:
  zrfPropString* DoClone() const override;
  uint64_t EncodedValueSize() const override;
  void EncodeValue(uint8_t* out, bool bigEndian) const override;

 private:
  zrfPropString(const zrfPropString&) = default;

  std::string value_;
};
