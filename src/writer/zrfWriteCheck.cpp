#include "writer/zrfWriteCheck.h"

#include "base/zrfThrow.h"
#include "writer/zrfHeldBack.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "format/zrfFormatConstants.h"
#include "io/zrfFileHandleFactory.h"
#include "io/zrfFileInMemory.h"

uint32_t zrfVersionOf(const zrfFile& file) {
  return file.format.version != 0 ? file.format.version : file.format.requestedVersion;
}

namespace {

// Handle type codes 3 to 6 write aligned.
constexpr uint32_t kLastAligningType = 6;

bool InMemoryRefusesWrites(const zrfFile& file) {
  if (!file.io.inMemory) return false;
  const auto* memory = dynamic_cast<const zrfFileInMemory*>(file.io.dataHandle.get());
  return memory != nullptr && !memory->acceptsWrites();
}

}  // namespace

void zrfEnterWriteMode(zrfHandle& handle) {
  const zrfFile& file = *handle.file;
  if (handle.readOnly) zrfRaise(ZRF_ERR_READ_ONLY);
  if (file.access.hasAdvancedHandle && !handle.advanced) zrfRaise(ZRF_ERR_ADVANCED_HANDLE);
  if (file.indexUse.lastSegmentIncomplete) zrfRaise(ZRF_ERR_INCOMPLETE_SEGMENT);
  if (InMemoryRefusesWrites(file)) zrfRaise(ZRF_ERR_IN_MEMORY_READ_ONLY);
  handle.view.writeMode = true;
}

bool zrfIsAligningStorage(const zrfFile& file) {
  const uint32_t type = file.io.dataHandle ? file.io.dataHandle->type() : 0;
  return file.io.extendable || (type >= zrfHandleTypeExtendable && type <= kLastAligningType);
}

bool zrfOtherHandleWriting(const zrfHandle& handle) {
  for (const zrfHandle* other : handle.file->handles) {
    if (other != &handle && other->view.writeMode) return true;
  }
  return false;
}

bool zrfOtherHandleHasRenames(const zrfHandle& handle) {
  for (const zrfHandle* other : handle.file->handles) {
    if (other == &handle) continue;
    for (uint64_t id = 0; id < other->view.objects.IdLimit(); ++id) {
      const zrfObj* obj = other->view.objects.At(id);
      if (obj != nullptr && obj->renameFlags != 0) return true;
    }
  }
  return false;
}

bool zrfHasPendingChanges(const zrfHandle& handle) {
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    const zrfObj* obj = handle.view.objects.At(id);
    if (obj == nullptr) continue;
    if (!zrfIsClean(*handle.file, *obj)) return true;
  }
  return handle.view.interleavedLength != 0;
}

void zrfCheckInterleavedAllowed(const zrfHandle& handle) {
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    const zrfObj* obj = handle.view.objects.At(id);
    if (obj != nullptr && !obj->PendingRaw().empty()) zrfRaise(ZRF_ERR_SGMT_STATE);
  }
}

void zrfCheckAppendAllowed(const zrfHandle& handle) {
  if ((handle.view.pendingToc & TOC_INTERLEAVED) != 0) zrfRaise(ZRF_ERR_SGMT_STATE);
}
