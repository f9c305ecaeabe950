#include "writer/zrfWriteCheck.h"

#include "base/zrfThrow.h"
#include "writer/zrfHeldBack.h"
#include "model/zrfFile.h"
#include "model/zrfSgmt.h"
#include "format/zrfFormatConstants.h"
#include "io/zrfFileHandleFactory.h"
#include "io/zrfFileInMemory.h"

uint32_t zrfVersionOf(const zrfFile& file) {
  return file.version != 0 ? file.version : file.requestedVersion;
}

namespace {

// Handle type codes 3 to 6 write aligned.
constexpr uint32_t kLastAligningType = 6;

bool InMemoryRefusesWrites(const zrfFile& file) {
  if (!file.inMemory) return false;
  const auto* memory = dynamic_cast<const zrfFileInMemory*>(file.dataHandle.get());
  return memory != nullptr && !memory->acceptsWrites();
}

}  // namespace

void zrfEnterWriteMode(zrfSgmt& sgmt) {
  const zrfFile& file = *sgmt.file;
  if (sgmt.readOnly) zrfRaise(ZRF_ERR_READ_ONLY);
  if (file.hasAdvancedHandle && !sgmt.advanced) zrfRaise(ZRF_ERR_ADVANCED_HANDLE);
  if (file.lastSegmentIncomplete) zrfRaise(ZRF_ERR_INCOMPLETE_SEGMENT);
  if (InMemoryRefusesWrites(file)) zrfRaise(ZRF_ERR_IN_MEMORY_READ_ONLY);
  sgmt.writeMode = true;
}

bool zrfIsAligningStorage(const zrfFile& file) {
  const uint32_t type = file.dataHandle ? file.dataHandle->type() : 0;
  return file.extendable || (type >= zrfHandleTypeExtendable && type <= kLastAligningType);
}

bool zrfOtherHandleWriting(const zrfSgmt& sgmt) {
  for (const zrfSgmt* other : sgmt.file->handles) {
    if (other != &sgmt && other->writeMode) return true;
  }
  return false;
}

bool zrfOtherHandleHasRenames(const zrfSgmt& sgmt) {
  for (const zrfSgmt* other : sgmt.file->handles) {
    if (other == &sgmt) continue;
    for (uint64_t id = 0; id < other->objects.IdLimit(); ++id) {
      const zrfObj* obj = other->objects.At(id);
      if (obj != nullptr && obj->renameFlags != 0) return true;
    }
  }
  return false;
}

bool zrfHasPendingChanges(const zrfSgmt& sgmt) {
  for (uint64_t id = 0; id < sgmt.objects.IdLimit(); ++id) {
    const zrfObj* obj = sgmt.objects.At(id);
    if (obj == nullptr) continue;
    if (!zrfIsClean(*sgmt.file, *obj)) return true;
  }
  return sgmt.interleavedLength != 0;
}

void zrfCheckInterleavedAllowed(const zrfSgmt& sgmt) {
  for (uint64_t id = 0; id < sgmt.objects.IdLimit(); ++id) {
    const zrfObj* obj = sgmt.objects.At(id);
    if (obj != nullptr && !obj->PendingRaw().empty()) zrfRaise(ZRF_ERR_SGMT_STATE);
  }
}

void zrfCheckAppendAllowed(const zrfSgmt& sgmt) {
  if ((sgmt.pendingToc & TOC_INTERLEAVED) != 0) zrfRaise(ZRF_ERR_SGMT_STATE);
}
