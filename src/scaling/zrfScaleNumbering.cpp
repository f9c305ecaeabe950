/*
 * Decides whether data may be scaled and hands out numbers for new scales. The refusals in
 * zrfNewScaleNumber come before the first property is set, so a failed call leaves the object's
 * scaling properties as they were.
 */
#include "scaling/zrfScaleNumbering.h"

#include "base/zrfThrow.h"
#include "format/zrfIdx.h"
#include "writer/zrfFlush.h"
#include "model/zrfObj.h"
#include "format/zrfObjPath.h"
#include "format/zrfTypeTable.h"
#include "scaling/zrfScaleProps.h"
#include "zarf_constants.h"

bool zrfAdmitsScaling(zrfDataType type) {
  switch (type) {
    case zrfTypeString:
    case zrfTypeBool:
    case zrfTypeTimestamp:
    case zrfTypeF80:
    case zrfTypeF80Unit:
    case zrfTypeComplex64:
    case zrfTypeComplex128: return false;
    default: return zrfCheckType(type, false);
  }
}

bool zrfFileDataRefusesScaling(const zrfObj& obj) {
  const zrfIdx* last = obj.twin != nullptr ? obj.twin->LastIdx() : nullptr;
  return last != nullptr && !zrfAdmitsScaling(last->dataType);
}

uint32_t zrfNewScaleNumber(zrfHandle& handle, zrfObj& obj) {
  const int level = zrfLevelOf(obj);
  if (level == ZRF_OBJ_LEVEL_CHANNEL && zrfFileDataRefusesScaling(obj)) {
    // What the handle collected still reaches the file.
    zrfFlush(handle, ZRF_FLUSH_ALL, false);
    zrfRaise(ZRF_ERR_NOT_SCALABLE);
  }
  if (zrfHoldsScaledValues(obj)) zrfRaise(ZRF_ERR_ALREADY_SCALED);
  // The strict read makes a count that is not a number fail instead of restarting the numbering at
  // 0.
  const uint32_t n = zrfScaleCount(obj, true);
  // Adding one to this value would wrap the stored count to 0.
  if (n == 0xFFFFFFFFu) zrfRaise(ZRF_ERR_TOO_LARGE);
  zrfSetScaleString(obj, zrfScalingStatusProp, zrfUnscaled);
  const uint32_t count = n + 1;
  zrfSetScaleProp(obj, zrfNumberOfScalesProp, zrfTypeU32, &count);
  // Numbers start at 0, so the old count is the new number: with 2 scales this returns 2 and
  // stores 3.
  return n;
}
