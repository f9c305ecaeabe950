/*
 * Finds the object whose properties describe the scales of a given object. The search climbs from
 * the object to its group and then to the root "/", and stops at the first holder that qualifies.
 * Unscalable file data ends it before any count is read.
 */
#include "scaling/zrfLocateScales.h"

#include <string>

#include "model/zrfFile.h"
#include "format/zrfObjPath.h"
#include "model/zrfHandle.h"
#include "scaling/zrfScaleNumbering.h"
#include "scaling/zrfScaleProps.h"
#include "scaling/zrfScaleTypes.h"
#include "zarf_constants.h"

namespace {

// Scales that describe the object itself, not just a marker.
bool HasOwnScales(const zrfObj& obj, uint32_t count) {
  // A single AdvancedAPI scale does not qualify, but with a count of 2 the first scale's type is
  // not looked at.
  return count > 1 || (count == 1 && zrfStoredScaleType(obj, 0) != zrfScaleAdvancedAPI);
}

const zrfObj* FindByPath(const zrfObj& obj, const std::string& path) {
  if (obj.handle != nullptr) {
    const zrfObjLookUp& view = obj.handle->view.objects;
    if (const zrfObj* found = view.At(view.FindId(path))) return found;
  }
  if (obj.file != nullptr) return obj.file->model.At(obj.file->model.FindId(path));
  return nullptr;
}


}  // namespace

zrfScaleInfo zrfLocateScales(const zrfObj& obj) {
  zrfScaleInfo info;
  if (zrfFileDataRefusesScaling(obj)) return info;

  info.count = zrfScaleCount(obj, false);
  if (HasOwnScales(obj, info.count)) {
    info.holder = &obj;
    return info;
  }

  const int level = zrfLevelOf(obj);
  // The file object itself skips this step, and a group is judged a second time here with the same
  // result.
  if (level == ZRF_OBJ_LEVEL_GROUP || level == ZRF_OBJ_LEVEL_CHANNEL) {
    const zrfObj* group =
        level == ZRF_OBJ_LEVEL_GROUP ? &obj : FindByPath(obj, zrfMakeObjPath(zrfGroupNameOf(obj.Path())));
    if (group == nullptr) return info;
    const uint32_t count = zrfScaleCount(*group, false);
    if (HasOwnScales(*group, count)) return {count, group};
  }

  if (const zrfObj* root = FindByPath(obj, "/")) {
    const uint32_t count = zrfScaleCount(*root, false);
    // Unlike the levels below, the root qualifies with any nonzero count, even a lone AdvancedAPI
    // marker.
    if (count > 0) return {count, root};
  }
  return {};
}
