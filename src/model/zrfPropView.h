#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/zrfDataType.h"

class zrfObj;
class zrfPropAbs;

// The properties of an object as the interface numbers them. Groups and
// channels of files of format 4713 and later show a virtual "name"
// property, holding the object's name, at id 0 in front of their stored
// properties (stored position n has id n + 1); everywhere else ids are the
// stored positions and "name" is an ordinary property.
class zrfPropView {
 public:
  static constexpr uint64_t npos = 0xFFFFFFFFFFFFFFFFull;

  zrfPropView(const zrfObj& obj, uint32_t version);

  bool HasVirtualName() const { return virtualName_; }
  bool IsVirtualName(uint64_t id) const { return virtualName_ && id == 0; }

  uint64_t Count() const;
  // The id of the property of that name, or npos.
  uint64_t IdByName(std::string_view name) const;

  // The stored property of an id; ZRF_ERR_INVALID_PROPERTY for the virtual "name" and for ids
  // beyond the list.
  const zrfPropAbs& Stored(uint64_t id) const;

  // Name and type of an id (ZRF_ERR_INVALID_PROPERTY beyond the list).
  std::string Name(uint64_t id) const;
  zrfDataType Type(uint64_t id) const;

  // Writes the value of an id as zrfPropAbs::GetValue does; the virtual
  // "name" hands out a malloc'd copy of the object's name.
  void GetValue(uint64_t id, void* dest) const;

 private:
  const zrfObj& obj_;
  bool virtualName_;
};
