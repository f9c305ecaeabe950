// Reading a file's objects and properties through the library.
#include "read_only_file.h"

#include "cli_error.h"
#include "zarf.h"

// Wraps the library's C calls so that callers deal in strings, CellValues and CliErrors. The
// constructor opens the file, loads its objects and lists their ids; the const methods then query
// the handle by id until the destructor closes it. Strings the library hands out pass through
// TakeString, which copies the text, taking null as "", and frees the original, so the pointer
// must not be used afterwards. Most failures throw through Check, but a property value that cannot
// be read is returned as kUnreadable with the library's code, which lets the other properties
// still be listed.
std::string TakeString(char* text) {
  std::string out = text != nullptr ? text : "";
  ZrfMemFree_NT(reinterpret_cast<void**>(&text));
  return out;
}

std::string MakeObjectPath(const std::string& group, const std::string& channel) {
  char* path = nullptr;
  // An empty name is passed as null, meaning that the path has no such part: a group without a
  // channel gives the group's own path.
  Check(ZrfCreateObjPathU_NT(&path, group.empty() ? nullptr : group.c_str(),
                             channel.empty() ? nullptr : channel.c_str()));
  return TakeString(path);
}

std::string GroupOf(const std::string& objectPath) {
  char* name = nullptr;
  Check(ZrfGroupNameFromObjPathU_NT(&name, objectPath.c_str()), "malformed object path " + objectPath);
  return TakeString(name);
}

std::string ChannelOf(const std::string& objectPath) {
  char* name = nullptr;
  Check(ZrfChannelNameFromObjPathU_NT(&name, objectPath.c_str()), "malformed object path " + objectPath);
  return TakeString(name);
}

ReadOnlyFile::ReadOnlyFile(const std::string& path, uint32_t openFlags) : givenPath_(path) {
  Check(ZrfFileOpenExFileInfoU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, openFlags, ZRF_FORMAT_VERSION_4713, &handle_,
                                  &openStatus_, ZRF_DEFRAG_DEFAULT_SIZE_THRESHOLD,
                                  ZRF_DEFRAG_DEFAULT_COUNT_THRESHOLD, ZRF_DEFRAG_DEFAULT_FRACTION),
        path);
  // A constructor that throws gets no destructor call, so from here on a failure must close the
  // handle itself.
  try {
    char* opened = nullptr;
    Check(ZrfGetFilePathU_NT(&opened, handle_), path);
    path_ = TakeString(opened);
    Check(ZrfFileVersionGetById_NT(&version_, handle_), path);
    uint32_t status = 0;
    // The object ids below come from what this buffered read takes into the handle, so it has to
    // run first.
    Check(ZrfFileBufRead_NT(0, &status, handle_), path);
    uint64_t object = ZRF_OBJ_NONE;
    Check(ZrfFileBufGetFirstObjId_NT(&object, handle_), path);
    // ZRF_OBJ_NONE ends the walk; a first id of ZRF_OBJ_NONE leaves objects_ empty.
    while (object != ZRF_OBJ_NONE) {
      objects_.push_back(object);
      Check(ZrfFileBufGetNextObjId_NT(&object, handle_, object), path);
    }
  } catch (...) {
    ZrfFileClose_NT(handle_);
    throw;
  }
}

ReadOnlyFile::~ReadOnlyFile() { ZrfFileClose_NT(handle_); }

bool ReadOnlyFile::SkippedSubObjects() const {
  zrfBool skipped = 0;
  Check(ZrfFileIsSubObjSkippedU_NT("/", &skipped, handle_), path_);
  return skipped != 0;
}

std::string ReadOnlyFile::ObjectPath(uint64_t object) const {
  char* path = nullptr;
  Check(ZrfFileBufGetObjPathU_NT(&path, handle_, object), path_);
  return TakeString(path);
}

uint32_t ReadOnlyFile::Level(uint64_t object) const {
  uint32_t level = 0;
  Check(ZrfObjGetType_NT(&level, handle_, object), path_);
  return level;
}

uint64_t ReadOnlyFile::Find(const std::string& objectPath) const {
  uint64_t object = ZRF_OBJ_NONE;
  Check(ZrfFileBufGetObjIdFromPathU_NT(objectPath.c_str(), handle_, &object), path_);
  return object;
}

CellValue ReadOnlyFile::Read(uint64_t object, uint64_t property, uint32_t type) const {
  CellValue value;
  // A string arrives as a pointer that must be freed, any other value as bytes written into the
  // caller's buffer. The type passed in must therefore be the property's own.
  if (type == ZRF_TYPE_STRING) {
    char* text = nullptr;
    const int32_t code = ZrfPropGetU_NT(&text, handle_, object, property);
    if (code != 0) {
      value.kind = CellValue::Kind::kUnreadable;
      value.error = code;
      return value;
    }
    value.kind = CellValue::Kind::kString;
    value.text = TakeString(text);
    return value;
  }
  // Room for the widest fixed-width value (timestamps and complex128).
  alignas(16) unsigned char bytes[16] = {};
  const int32_t code = ZrfPropGetU_NT(bytes, handle_, object, property);
  if (code != 0) {
    value.kind = CellValue::Kind::kUnreadable;
    value.error = code;
    return value;
  }
  return DecodeCell(type, bytes);
}

std::vector<Property> ReadOnlyFile::Properties(uint64_t object) const {
  uint64_t count = 0;
  Check(ZrfObjGetPropCnt_NT(&count, handle_, object), path_);
  // Groups and channels of version 4713 files show their name as property 0.
  const uint32_t level = Level(object);
  const bool named = level == ZRF_OBJ_LEVEL_GROUP || level == ZRF_OBJ_LEVEL_CHANNEL;
  // A group with a count of 3 in a version 4713 file yields ids 1 and 2; the file object always
  // starts at 0.
  const uint64_t first = version_ >= ZRF_FORMAT_VERSION_4713 && named ? 1 : 0;
  std::vector<Property> properties;
  for (uint64_t id = first; id < count; ++id) {
    Property property;
    char* name = nullptr;
    Check(ZrfPropGetInfoU_NT(&name, &property.type, handle_, object, id), path_);
    property.name = TakeString(name);
    property.value = Read(object, id, property.type);
    properties.push_back(std::move(property));
  }
  return properties;
}

CellValue ReadOnlyFile::PropertyValue(uint64_t object, const std::string& name) const {
  uint64_t id = ZRF_PROP_NONE;
  // ZRF_OBJ_NONE is tested before the library is asked, so the result of Find can be passed
  // straight in.
  if (object == ZRF_OBJ_NONE || ZrfPropGetIdByNameU_NT(name.c_str(), &id, handle_, object) != 0 ||
      id == ZRF_PROP_NONE) {
    return CellValue{};
  }
  char* propertyName = nullptr;
  uint32_t type = 0;
  if (ZrfPropGetInfoU_NT(&propertyName, &type, handle_, object, id) != 0) return CellValue{};
  // Only the type is wanted, but the name was allocated as well and has to be freed.
  TakeString(propertyName);
  return Read(object, id, type);
}

uint64_t ReadOnlyFile::ValueCount(uint64_t channel) const {
  uint64_t count = ZRF_COUNT_UNLIMITED;
  Check(ZrfObjRawGetCnt_NT(&count, 0, 1, handle_, channel), path_);
  return count;
}

uint32_t ReadOnlyFile::DeliveredType(uint64_t channel) const {
  uint32_t type = 0;
  // The error names the channel, not the file, since the failure concerns this one channel.
  Check(ZrfObjRawGetType_NT(&type, handle_, channel), ObjectPath(channel));
  return type;
}

bool ReadOnlyFile::HasOwnScales(uint64_t object, bool anyScale) const {
  const CellValue count = PropertyValue(object, "KX_Number_Of_Scales");
  const double scales = CellNumber(count);
  // Written as a negation so that a NaN, for which every comparison is false, also counts as no
  // scales.
  if (!(scales >= 1)) return false;
  // With two or more scales the first one's type does not matter. A single scale is refused only
  // when its type reads "AdvancedAPI"; one whose type is missing still counts.
  if (anyScale || scales > 1) return true;
  const CellValue type = PropertyValue(object, "KX_Scale[0]_Scale_Type");
  return !(type.kind == CellValue::Kind::kString && type.text == "AdvancedAPI");
}

// Looks at the channel, then its group, then the file object, and stops at the first with scales.
// The file object is asked with anyScale set, so there a single scale of whatever type is enough.
bool ReadOnlyFile::HasScalingInfo(uint64_t channel) const {
  if (HasOwnScales(channel, false)) return true;
  const std::string group = GroupOf(ObjectPath(channel));
  if (HasOwnScales(Find(MakeObjectPath(group)), false)) return true;
  return HasOwnScales(Find("/"), true);
}
