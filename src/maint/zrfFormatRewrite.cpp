/*
 * Moves the names of groups and channels between their paths and their "name" properties in a
 * loaded model. One direction copies path names into missing properties; the other turns the
 * properties into path renames, or relabels them, and then names the file object. Both walk the
 * model by id and skip ids that hold no object.
 */
#include "maint/zrfFormatRewrite.h"

#include <memory>
#include <vector>

#include "base/zrfThrow.h"
#include "format/zrfRenameRule.h"
#include "loader/zrfLoadRenames.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "format/zrfObjPath.h"
#include "model/zrfPropFactory.h"
#include "model/zrfPropString.h"
#include "format/zrfTypeTable.h"
#include "model/zrfViewObjAdd.h"
#include "zarf_constants.h"

namespace {

const char kName[] = "name";
const char kFilePath[] = "/";

void PutString(zrfObj& obj, const std::string& name, const std::string& value) {
  obj.PutProp(std::make_unique<zrfPropString>(name, value));
}

// Null both when the property is missing and when it is not a string; a caller that must tell
// these apart looks the property up first.
const zrfPropString* NameOf(const zrfObj& obj) {
  const uint64_t pos = obj.FindProp(kName);
  return pos == zrfObj::npos ? nullptr : dynamic_cast<const zrfPropString*>(&obj.PropAt(pos));
}

void AddNames(zrfFile& file) {
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    zrfObj* obj = file.model.At(id);
    if (obj == nullptr) continue;
    const int level = zrfObjLevel(obj->Path());
    if (level != ZRF_OBJ_LEVEL_GROUP && level != ZRF_OBJ_LEVEL_CHANNEL) continue;
    if (obj->FindProp(kName) == zrfObj::npos) PutString(*obj, kName, obj->ObjName());
  }
}

// "name" under another name, with its value and type, in its place; a
// property that has the other name already takes the value instead.
void RenameProperty(zrfObj& obj, const std::string& replacement) {
  const uint64_t pos = obj.FindProp(kName);
  const zrfPropAbs& prop = obj.PropAt(pos);
  std::unique_ptr<zrfPropAbs> renamed;
  if (const auto* text = dynamic_cast<const zrfPropString*>(&prop)) {
    renamed = std::make_unique<zrfPropString>(replacement, text->Value());
  } else {
    // A value that is not a string is copied out as raw bytes and read back through a cursor of
    // its type's size, which keeps type and value.
    uint8_t value[16] = {};
    prop.GetValue(value);
    zrfCursor cursor(value, zrfTypeSize(prop.GetType()));
    renamed = zrfCreateProp(replacement, prop.GetType(), cursor);
  }
  if (obj.FindProp(replacement) == zrfObj::npos) {
    obj.ReplacePropAt(pos, std::move(renamed));
    return;
  }
  // The renamed copy has to exist by now, because `prop` and `text` refer to the property removed
  // here.
  obj.RemoveProp(pos);
  obj.PutProp(std::move(renamed));
}

// Renames are gathered during the walk and applied together after it, so no path changes under the
// loop. A channel "a" whose "name" is "b" is queued for a rename to "b" and loses the property.
void ApplyNames(zrfFile& file, const std::string& replacement) {
  std::vector<zrfRename> renames;
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    zrfObj* obj = file.model.At(id);
    if (obj == nullptr) continue;
    const int level = zrfObjLevel(obj->Path());
    if (level != ZRF_OBJ_LEVEL_GROUP && level != ZRF_OBJ_LEVEL_CHANNEL) continue;
    if (obj->FindProp(kName) == zrfObj::npos) continue;
    if (!replacement.empty()) {
      RenameProperty(*obj, replacement);
      continue;
    }
    const zrfPropString* name = NameOf(*obj);
    if (name == nullptr) continue;  // not a name a path can take
    const std::string& value = name->Value();
    const std::string path =
        level == ZRF_OBJ_LEVEL_GROUP ? zrfMakeObjPath(value) : zrfPathWithChannelName(obj->Path(), value);
    if (!value.empty() && path != obj->Path()) renames.push_back({obj->Path(), path, level});
    // Must follow the queueing, since `value` refers into the property removed here. An empty name
    // is removed too, though it causes no rename; a group keeps its property.
    if (level == ZRF_OBJ_LEVEL_CHANNEL) obj->RemoveProp(obj->FindProp(kName));
  }
  zrfApplyLoadedRenames(file.model, zrfOrderRenames(std::move(renames)), true);
}

// A model without an object at the root path gets one first, marked as present in the file.
void NameFileObject(zrfFile& file, const std::string& filePath) {
  uint64_t id = file.model.FindId(kFilePath);
  if (id == zrfObjLookUp::npos) {
    auto obj = std::make_unique<zrfObj>(kFilePath, &file);
    obj->level = 0;
    obj->inFile = true;
    id = file.model.Add(std::move(obj));
  }
  zrfObj& root = file.model.ById(id);
  if (root.FindProp(kName) == zrfObj::npos) PutString(root, kName, zrfFileBaseName(filePath, false));
}

}  // namespace

void zrfRewriteForVersion(zrfFile& file, uint32_t target, const std::string& replacement,
                          const std::string& filePath) {
  if (target == ZRF_FORMAT_VERSION_4712) {
    AddNames(file);
  } else if (target == ZRF_FORMAT_VERSION_4713) {
    ApplyNames(file, replacement);
    NameFileObject(file, filePath);
  } else {
    zrfRaise(ZRF_ERR_VERSION_TOO_NEW);
  }
}
