/*
 * Compares a write-side object with its twin to decide whether a flush leaves it out and whether
 * the buffer reset may drop it. Property tests rely on the saved marks, so the flush first marks
 * values equal to the twin's as saved.
 */
#include "writer/zrfHeldBack.h"

#include "format/zrfIdx.h"
#include "model/zrfRawCount.h"
#include "writer/zrfMinBufSize.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "zarf_constants.h"

bool zrfHasPendingProps(const zrfObj& obj) {
  for (uint64_t i = 0; i < obj.PropCount(); ++i) {
    if (!obj.PropAt(i).IsSaved()) return true;
  }
  return false;
}

bool zrfIdxChanged(const zrfObj& obj) {
  const zrfIdx* mine = obj.LastIdx();
  if (mine == nullptr) return false;
  const zrfIdx* theirs = obj.twin ? obj.twin->LastIdx() : nullptr;
  return theirs == nullptr || !mine->Equals(*theirs);
}

namespace {

bool IsChannel(const zrfObj& obj) { return obj.level == ZRF_OBJ_LEVEL_CHANNEL; }

bool BelowMinimum(const zrfFile& file, const zrfObj& obj) {
  if (!IsChannel(obj) || obj.twin == nullptr) return false;
  const uint64_t minimum = zrfEffectiveMinBufSize(file, *obj.twin);
  // A channel without an index counts as below any nonzero minimum. With a minimum of 1000, 999
  // pending values wait and 1000 are written.
  return minimum > 0 && (obj.LastIdx() == nullptr || zrfPendingCount(obj) < minimum);
}

}  // namespace

bool zrfIsHeldBack(const zrfFile& file, const zrfObj& obj, bool force) {
  // New values can arrive under an index equal to the twin's, so pending raw bytes count as a
  // change of their own.
  const bool unchanged = obj.twin != nullptr && obj.twin->inFile && !zrfIdxChanged(obj) &&
                         obj.PendingRaw().empty() && obj.renameFlags == 0 &&
                         obj.declaredIdxState != zrfDeclaredIdx::Declared && !zrfHasPendingProps(obj);
  if (unchanged) return true;
  // Force lifts only the minimum; an unchanged object stays out even then.
  return !force && BelowMinimum(file, obj);
}

bool zrfIsClean(const zrfFile& file, const zrfObj& obj) {
  if (file.io.streamMode == zrfStreamMode::kRead) return true;
  if (obj.twin == nullptr || !obj.twin->inFile) return false;
  if (zrfIdxChanged(obj) || zrfHasPendingProps(obj) || obj.renameFlags != 0) return false;
  // Values still collecting towards the minimum stay for a later flush;
  // an object that has none (its values were written) has nothing to keep.
  const bool collecting = !obj.PendingRaw().empty() || zrfPendingCount(obj) != 0;
  return !(collecting && BelowMinimum(file, obj));
}
