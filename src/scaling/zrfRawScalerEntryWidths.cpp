/*
 * Gives the channels of a segment their raw buffer widths and chunk size, walking the object ids
 * up to the limit and changing the last index where it holds device raw data.
 */
#include "scaling/zrfRawScalerEntryWidths.h"

#include "base/zrfThrow.h"
#include "format/zrfVorexIdx.h"
#include "model/zrfObj.h"
#include "format/zrfObjPath.h"
#include "model/zrfSgmt.h"
#include "zarf_constants.h"

namespace {

bool IsChannel(const zrfObj& obj) { return zrfLevelOf(obj) == ZRF_OBJ_LEVEL_CHANNEL; }

}  // namespace

void zrfSetRawWidthsAndChunkSize(zrfSgmt& sgmt, const uint32_t* widths, uint32_t count, uint32_t chunkSize) {
  if (widths == nullptr && count != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  for (uint64_t id = 0; id < sgmt.objects.IdLimit(); ++id) {
    zrfObj* obj = sgmt.objects.At(id);
    if (obj == nullptr || !IsChannel(*obj)) continue;
    auto* idx = dynamic_cast<zrfVorexIdx*>(obj->LastIdx());
    if (idx == nullptr) continue;
    // New widths go behind those already there, so repeating a call lengthens the record
    // description.
    if (count != 0) idx->rawWidths.insert(idx->rawWidths.end(), widths, widths + count);
    idx->valuesPerChunk = chunkSize;
  }
}
