// Setting and reading properties; the reserved names rename objects.
#include <cstring>
#include <string>

#include "base/zrfHandOut.h"
#include "text/zrfNarrowString.h"
#include "base/zrfThrow.h"
#include "writer/zrfRename.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfFile.h"
#include "model/zrfPropString.h"
#include "model/zrfPropView.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"
#include "zarf.h"
#include "zarf_constants.h"
#include "format/zrfFormatConstants.h"

namespace {

// Sets, reads and looks up object properties for the narrow and UTF-8 entry points, which differ
// only in the flag they pass down. The helpers take the file guard, find the handle and the
// object, and work in UTF-8, converting narrow text on its way in or out. Setting enters write
// mode and then either carries out a reserved name as a rename or stores the value. Reading goes
// through a zrfPropView built for the file's version, since the version decides whether an
// object's name counts as a property. Lookups by name search either the handle's own view or the
// file's model.
const char kNameProp[] = "name";
// This name and the next work as renames in files of any version, whereas kNameProp does so only
// where names are virtual.
const char kGroupNameProp[] = "KX_UpdateGroupName";
const char kChannelNameProp[] = "KX_UpdateChannelName";
const char kScalingStatusProp[] = "KX_Scaling_Status";
const char kScaled[] = "scaled";

void HandOut(const std::string& utf8, char** out, bool narrow) {
  if (narrow) {
    zrfHandOutNarrow(utf8, out);
  } else {
    zrfHandOutUtf8(utf8, out);
  }
}

// Carries out a reserved name as a rename; false when the name is stored
// as an ordinary property instead.
bool RenameBy(zrfHandle& handle, zrfObj& obj, const std::string& name, const std::string& value,
              bool namesAreVirtual) {
  // In a file older than kVersionWithNames, "name" is a property like others, so it ends in the
  // false branch and is stored.
  const bool isName = namesAreVirtual && name == kNameProp;
  // A group accepts both of its names here. kChannelNameProp set on a group matches no branch and
  // is stored as a property.
  if (obj.level == ZRF_OBJ_LEVEL_GROUP && (isName || name == kGroupNameProp)) {
    zrfRenameGroup(handle, obj, value);
  } else if (obj.level == ZRF_OBJ_LEVEL_CHANNEL && (isName || name == kChannelNameProp)) {
    zrfRenameChannel(handle, obj, value);
  } else if (obj.level == ZRF_OBJ_LEVEL_CHANNEL && name == kGroupNameProp) {
    // On a channel this property names the group it belongs to, so the value "B" is passed on as
    // the target of a move and not as a new channel name.
    zrfMoveChannel(handle, obj, value);
  } else {
    return false;
  }
  // PropSet returns right after a rename and does not reach SetProp, so the change to the object
  // has to be marked here.
  obj.metaUnchanged = false;
  return true;
}

// How value is read depends on data_type: for a string it is the text pointer itself, otherwise it
// points at a value of the type's size. A null string is taken as an empty one, while null for
// another type is refused. The name and type checks come before write mode is entered; the object
// lookup and the null check for other types come after it.
void PropSet(const char* property_name, uint32_t data_type, const void* value, uint64_t file,
             uint64_t object, bool narrow) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  if (property_name == nullptr) zrfRaise(ZRF_ERR_INVALID_PROPERTY);
  zrfCheckType(data_type, true);
  zrfEnterWriteMode(handle);
  zrfObj& obj = handle.view.objects.ById(object);

  // The temporary zrfNarrowIn lives until the end of this statement, long enough for the
  // std::string to copy its text.
  const std::string name = narrow ? std::string(zrfNarrowIn(property_name).get()) : property_name;
  const bool namesAreVirtual = zrfVersionOf(*handle.file) >= kVersionWithNames;
  const bool reserved = name == kNameProp || name == kGroupNameProp || name == kChannelNameProp;
  if (namesAreVirtual && reserved) {
    // Without this check a reserved name with a numeric type would miss the rename below and be
    // stored beside the virtual name. In older files it is stored in just that way.
    if (data_type != zrfTypeString) zrfRaise(ZRF_ERR_NOT_A_STRING_PROPERTY);
    if ((name == kNameProp || name == kGroupNameProp) && obj.level == ZRF_OBJ_LEVEL_GROUP) {
      // Renaming a group concerns every open handle of the file, so each view gets the mark, not
      // only the caller's. It is set before the rename is tried and stays set if zrfRenameGroup
      // raises.
      for (zrfHandle* h : handle.file->handles) h->view.renameMark = true;
    }
  }

  if (data_type == zrfTypeString) {
    const char* text = static_cast<const char*>(value);
    std::string utf8;
    if (text != nullptr) utf8 = narrow ? std::string(zrfNarrowIn(text).get()) : std::string(text);
    if (RenameBy(handle, obj, name, utf8, namesAreVirtual)) return;
    // The + 1 takes in the terminating zero: "abc" gives a cursor of 4 bytes, an empty text one of
    // 1 byte. The cursor is built on utf8's buffer, so utf8 must not change before SetProp is
    // done.
    zrfCursor cursor(utf8.c_str(), utf8.size() + 1);
    obj.SetProp(name, data_type, cursor);
    return;
  }
  if (value == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  // The length comes from the type and not from the caller, so value must point at that many
  // readable bytes.
  zrfCursor cursor(value, zrfTypeSize(data_type));
  obj.SetProp(name, data_type, cursor);
}

// What out_value has to be depends on the property: the address of a char* for text, or a buffer
// of the right size for other types. No size is passed, so the caller needs the type beforehand,
// for example from PropGetInfo.
void PropGet(void* out_value, uint64_t file, uint64_t object, uint64_t property, bool narrow) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = *zrfRegistry().Find(file);
  const zrfObj& obj = handle.view.objects.ById(object);
  if (out_value == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const zrfPropView view(obj, zrfVersionOf(*handle.file));
  // The cast checks nothing. The result may be used on the two text paths only, because for other
  // types out_value is no char**.
  char** text = static_cast<char**>(out_value);
  // Asked before Stored(), since a virtual name is answered from the object itself and not from a
  // stored property.
  if (view.IsVirtualName(property)) {
    HandOut(obj.ObjName(), text, narrow);
    return;
  }
  const zrfPropAbs& prop = view.Stored(property);
  if (const auto* s = dynamic_cast<const zrfPropString*>(&prop)) {
    // The library hands out scaled data, whatever the file says.
    HandOut(s->GetName() == kScalingStatusProp ? std::string(kScaled) : s->Value(), text, narrow);
    return;
  }
  prop.GetValue(out_value);
}

void PropGetInfo(char** out_name, uint32_t* out_type, uint64_t file, uint64_t object,
                 uint64_t property, bool narrow) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = *zrfRegistry().Find(file);
  const zrfObj& obj = handle.view.objects.ById(object);
  if (out_name == nullptr || out_type == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const zrfPropView view(obj, zrfVersionOf(*handle.file));
  // Name and type are both fetched before either output is written, so a raise in one of these
  // lookups leaves the caller's variables as they were.
  const std::string name = view.Name(property);
  const zrfDataType type = view.Type(property);
  HandOut(name, out_name, narrow);
  *out_type = type;
}

// The caller must hold the file guard, because obj is used here by reference. Taking the object as
// an argument lets one function serve both the view and the model.
void PropIdByName(const char* property_name, uint64_t* out_property, const zrfObj& obj,
                  uint32_t version, bool narrow) {
  if (property_name == nullptr || out_property == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const std::string name = narrow ? std::string(zrfNarrowIn(property_name).get()) : property_name;
  *out_property = zrfPropView(obj, version).IdByName(name);
}

// Searches the same view that PropGet and PropGetInfo read, so the id found here fits those calls.
void ViewPropIdByName(const char* property_name, uint64_t* out_property, uint64_t file,
                      uint64_t object, bool narrow) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = *zrfRegistry().Find(file);
  PropIdByName(property_name, out_property, handle.view.objects.ById(object), zrfVersionOf(*handle.file),
               narrow);
}

// Searches the model that belongs to the file, not the handle's view. PropGet and PropGetInfo read
// the view, so keep the two kinds of lookup apart.
void ModelPropIdByName(const char* property_name, uint64_t* out_property, uint64_t file,
                       uint64_t object, bool narrow) {
  zrfFileLockGuard guard(file);
  const zrfFile& f = *zrfRegistry().Find(file)->file;
  PropIdByName(property_name, out_property, f.model.ById(object), zrfVersionOf(f), narrow);
}

}  // namespace

void ZrfPropSetA(const char* property_name, uint32_t data_type, const void* value, uint64_t file,
                 uint64_t object) {
  PropSet(property_name, data_type, value, file, object, true);
}

void ZrfPropSetU(const char* property_name, uint32_t data_type, const void* value, uint64_t file,
                 uint64_t object) {
  PropSet(property_name, data_type, value, file, object, false);
}

void ZrfPropGetA(void* out_value, uint64_t file, uint64_t object, uint64_t property) {
  PropGet(out_value, file, object, property, true);
}

void ZrfPropGetU(void* out_value, uint64_t file, uint64_t object, uint64_t property) {
  PropGet(out_value, file, object, property, false);
}

void ZrfPropGetInfoA(char** out_name, uint32_t* out_type, uint64_t file, uint64_t object,
                     uint64_t property) {
  PropGetInfo(out_name, out_type, file, object, property, true);
}

void ZrfPropGetInfoU(char** out_name, uint32_t* out_type, uint64_t file, uint64_t object,
                     uint64_t property) {
  PropGetInfo(out_name, out_type, file, object, property, false);
}

void ZrfPropGetIdByNameA(const char* property_name, uint64_t* out_property, uint64_t file,
                         uint64_t object) {
  ViewPropIdByName(property_name, out_property, file, object, true);
}

void ZrfPropGetIdByNameU(const char* property_name, uint64_t* out_property, uint64_t file,
                         uint64_t object) {
  ViewPropIdByName(property_name, out_property, file, object, false);
}

void ZrfFilePropGetIdByNameA(const char* property_name, uint64_t* out_property, uint64_t file,
                             uint64_t object) {
  ModelPropIdByName(property_name, out_property, file, object, true);
}

void ZrfFilePropGetIdByNameU(const char* property_name, uint64_t* out_property, uint64_t file,
                             uint64_t object) {
  ModelPropIdByName(property_name, out_property, file, object, false);
}
