#include "writer/zrfBufferReset.h"

#include "format/zrfFormatConstants.h"
#include "writer/zrfHeldBack.h"
#include "model/zrfFile.h"
#include "model/zrfIdxAdd.h"
#include "model/zrfHandle.h"

namespace {

// Values of a type other than the one another handle wrote to the file
// object meanwhile: no flush can write them, so they are not kept either.
bool Unwritable(const zrfObj& obj) {
  return obj.twin != nullptr && obj.LastIdx() != nullptr && !zrfIdxFits(*obj.twin, *obj.LastIdx());
}

// An object the reset removes: nothing of it waits for a flush.
bool Dropped(const zrfFile& file, const zrfObj& obj) { return zrfIsClean(file, obj) || Unwritable(obj); }

void UnlinkTwin(const zrfObj& obj, uint64_t id) {
  if (obj.twin != nullptr && obj.twin->writerLink == id) obj.twin->writerLink = zrfObj::npos;
}

}  // namespace

void zrfBufferReset(zrfHandle& handle) {
  const zrfFile& file = *handle.file;
  bool allClean = true;
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    zrfObj* obj = handle.view.objects.At(id);
    if (obj == nullptr) continue;
    obj->selected = false;
    if (!Dropped(file, *obj)) allClean = false;
  }
  // Emptied at once where every object goes, as after a steady writer's
  // flush: no lookups by name to remove them one by one.
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    zrfObj* obj = handle.view.objects.At(id);
    if (obj == nullptr || (!allClean && !Dropped(file, *obj))) continue;
    UnlinkTwin(*obj, id);
    if (!allClean) handle.view.objects.Remove(id);
  }
  if (allClean) {
    handle.view.pendingToc &= ~TOC_HAS_RAW_DATA;
    handle.view.objects.Clear();
  }
  handle.view.pendingToc &= ~(TOC_HAS_METADATA | TOC_INTERLEAVED | TOC_NEW_OBJECT_LIST | TOC_VOREX_RAW_DATA);
  handle.view.interleavedBlock = nullptr;
  handle.view.interleavedLength = 0;
}
