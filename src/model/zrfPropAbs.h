#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/zrfBaseObj.h"
#include "format/zrfCursor.h"
#include "format/zrfDataType.h"

// A named, typed property value. Besides the value it caches its encoded
// property record (name length, name, type, value) from Serialize until the
// value changes, and remembers whether that value has been written (saved).
class zrfPropAbs : public zrfBaseObj {
 public:
  zrfPropAbs(std::string name, zrfDataType type) : zrfBaseObj(std::move(name)), type_(type) {}
  ~zrfPropAbs() override;

  std::unique_ptr<zrfPropAbs> Clone() const { return std::unique_ptr<zrfPropAbs>(DoClone()); }

  virtual const std::string& GetName() const { return name_; }
  virtual zrfDataType GetType() const { return type_; }

  // Copies the value to `dest` in its in-memory form; a string property
  // stores a new malloc'd copy into the char* variable `dest` points to.
  virtual void GetValue(void* dest) const = 0;

  // Reads a value at the cursor and moves past it. Fixed-size values are
  // their bytes (reversed when `swap` is set); a string is a 32-bit length
  // and its bytes when `fromFile` is set, else a zero-terminated string.
  // A changed value discards the cached record and the saved flag.
  // Returns the saved flag.
  virtual bool UpdateValue(zrfCursor& cursor, bool fromFile, bool swap) = 0;

  // Builds and caches the property record in the requested byte order; does
  // nothing while a cached record exists.
  virtual void Serialize(bool bigEndian);

  // Same name, same type and same value.
  virtual bool IsEqual(const zrfPropAbs& other) const = 0;

  virtual bool IsSaved() const { return saved_; }
  virtual void MarkSaved() { saved_ = true; }

  // The cached record; null and 0 when there is none.
  const uint8_t* SerializedData() const { return serialized_.get(); }
  uint64_t SerializedSize() const { return serializedSize_; }

 protected:
  zrfPropAbs(const zrfPropAbs& other);
  zrfPropAbs& operator=(const zrfPropAbs&) = delete;

  zrfPropAbs* DoClone() const override = 0;

  // Frees the cached record and clears the saved flag.
  void DiscardSerialized();

  // Bytes of the encoded value, and the encoding itself.
  virtual uint64_t EncodedValueSize() const = 0;
  virtual void EncodeValue(uint8_t* out, bool bigEndian) const = 0;

 private:
  zrfDataType type_;
  bool saved_ = false;  // beside the type, in what would be padding
  uint64_t serializedSize_ = 0;
  std::unique_ptr<uint8_t[]> serialized_;
};
