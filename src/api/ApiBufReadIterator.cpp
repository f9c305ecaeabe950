// The group iterator of a handle's buffered reads.
#include "zarf.h"

#include <memory>
#include <string>

#include "text/zrfNarrowString.h"
#include "base/zrfThrow.h"
#include "bufread/zrfIterByGroup.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

namespace {

void Activate(zrfHandle& handle, const char* startGroupPath) {
  if (handle.bufRead.iterator) return;  // the start path is ignored
  std::unique_ptr<zrfIterAbs> it = std::move(handle.bufRead.parkedIterator);
  if (!it) it = std::make_unique<zrfIterByGroup>();
  try {
    it->Set(&handle, startGroupPath);
  } catch (...) {
    // Kept parked: an iterator left active by a failed start would make a
    // retry with a good start path do nothing.
    handle.bufRead.parkedIterator = std::move(it);
    throw;
  }
  handle.bufRead.iterator = std::move(it);
}

void Deactivate(zrfHandle& handle) {
  if (!handle.bufRead.iterator) return;
  handle.bufRead.iterator->Reset();
  handle.bufRead.parkedIterator = std::move(handle.bufRead.iterator);
}

void SetIterator(uint32_t kind, const char* startGroupPath, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  switch (kind) {
    case ZRF_ITERATOR_NONE: Deactivate(handle); break;
    case ZRF_ITERATOR_BY_GROUP: Activate(handle, startGroupPath); break;
    default: break;
  }
}

// The group the next buffered read will use; without an active iterator
// there is none, as when no group follows: 4.
std::string NextGroupPath(char** out, uint64_t file) {
  if (out == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  if (!handle.bufRead.iterator) zrfRaise(ZRF_ERR_BAD_POSITION);
  return handle.bufRead.iterator->PeekNext();
}

}  // namespace

void ZrfFileBufIteratorSetA(uint32_t iterator_kind, const char* start_group_path, uint64_t file) {
  const zrfNarrowIn utf8(start_group_path);
  SetIterator(iterator_kind, utf8.get(), file);
}

void ZrfFileBufIteratorSetU(uint32_t iterator_kind, const char* start_group_path, uint64_t file) {
  SetIterator(iterator_kind, start_group_path, file);
}

void ZrfFileBufIteratorSet(uint32_t iterator_kind, const char* start_group_path, uint64_t file) {
  ZrfFileBufIteratorSetA(iterator_kind, start_group_path, file);
}

void ZrfFileBufIteratorGroupSetActiveStatus(uint32_t advance, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  if (handle.bufRead.iterator) handle.bufRead.iterator->SetAdvance((advance & 0xFF) != 0);
}

void ZrfFileBufIteratorGroupPathGetA(char** out_path, uint64_t file) {
  zrfHandOutNarrow(NextGroupPath(out_path, file), out_path);
}

void ZrfFileBufIteratorGroupPathGetU(char** out_path, uint64_t file) {
  zrfHandOutUtf8(NextGroupPath(out_path, file), out_path);
}

void ZrfFileBufIteratorGroupPathGet(char** out_path, uint64_t file) {
  ZrfFileBufIteratorGroupPathGetA(out_path, file);
}
