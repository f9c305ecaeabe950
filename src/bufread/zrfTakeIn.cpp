#include "bufread/zrfTakeIn.h"

#include <memory>

#include "format/zrfIdx.h"
#include "model/zrfPropNumeric.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "zarf_constants.h"
#include "model/zrfObj.h"

namespace {

bool Accepted(const zrfObj& fileObj, int level, const zrfBufReadStep& step) {
  if (fileObj.pathUpdate != 0 || fileObj.renameFlags != 0) return false;
  if (!step.withIterator) return true;
  const bool inGroup = zrfBelongsToGroup(fileObj.Path(), step.group);
  if (!step.wideIterator) return level == ZRF_OBJ_LEVEL_CHANNEL && inGroup;
  return inGroup || level == ZRF_OBJ_LEVEL_FILE;
}

void CopyProp(const zrfObj& from, zrfObj& to, const std::string& name) {
  const uint64_t pos = from.FindProp(name);
  // A property already in the view wins over the file's value, so calling this twice for one name
  // changes nothing. What is stored is a clone, not the file object's own property.
  if (pos != zrfObj::npos && to.FindProp(name) == zrfObj::npos) to.PutProp(from.PropAt(pos).Clone());
}

void CopyAllMissing(const zrfObj& from, zrfObj& to) {
  for (uint64_t pos = 0; pos < from.PropCount(); ++pos) CopyProp(from, to, from.PropAt(pos).GetName());
}

// A scale count that is stored as a number other than 0.
bool HasScales(const zrfObj& obj) {
  const uint64_t pos = obj.FindProp("KX_Number_Of_Scales");
  if (pos == zrfObj::npos) return false;
  const zrfPropAbs& count = obj.PropAt(pos);
  const zrfDataType type = count.GetType();
  const bool numeric = (type >= zrfTypeI8 && type <= zrfTypeF64) || type == zrfTypeF32Unit ||
                       type == zrfTypeF64Unit;
  // A count of any other type means no scales and is not converted.
  return numeric && zrfPropAsDouble(count) != 0;
}

// Copies the properties of `from` that `to` lacks; with a list, only the
// listed ones. A list of just "KX_DataType" also brings the scale count
// and, when there are scales, everything else, so that the object's
// scaling information is complete.
void CopyMissingProps(const zrfObj& from, zrfObj& to, const std::vector<std::string>* names) {
  if (names == nullptr) {
    CopyAllMissing(from, to);
    return;
  }
  for (const std::string& name : *names) CopyProp(from, to, name);
  // The list must hold that single name: "KX_DataType" together with a second name brings just
  // those two.
  if (names->size() != 1 || names->front() != "KX_DataType") return;
  CopyProp(from, to, "KX_Number_Of_Scales");
  // The file object's count decides, since the view may already hold a different one.
  if (HasScales(from)) CopyAllMissing(from, to);
}

}  // namespace

bool zrfTakeIn(zrfHandle& handle, zrfObj& fileObj, const std::vector<std::string>* propertyNames,
               const zrfBufReadStep& step) {
  const int level = zrfLevelOf(fileObj);
  if (!Accepted(fileObj, level, step)) return false;

  const zrfIdx* last = fileObj.LastIdx();
  if (last != nullptr && last->dataType == zrfTypeVorexRaw) handle.bufRead.holdsVorexData = true;

  zrfObjLookUp& view = handle.view.objects;
  const uint64_t known = view.FindId(fileObj.Path());
  if (known != zrfObjLookUp::npos) {
    zrfObj& held = view.ById(known);
    CopyMissingProps(fileObj, held, propertyNames);
    held.twin = &fileObj;
    held.handle = &handle;
    return false;
  }

  auto obj = std::make_unique<zrfObj>(fileObj.Path(), handle.file, &handle);
  obj->level = level;
  obj->twin = &fileObj;
  CopyMissingProps(fileObj, *obj, propertyNames);
  const bool select = !(step.ChannelsOnly() && level != ZRF_OBJ_LEVEL_CHANNEL);
  obj->selected = select;
  const uint64_t id = view.Add(std::move(obj));
  fileObj.writerLink = id;
  return select && step.StopAfterOne();
}
