// Buffered reads: taking the file's objects into a handle, and reading the
// values of the selected channels in one pass.
#include "zarf.h"

#include "bufread/zrfBufReadEngine.h"
#include "bufread/zrfBufReadMulti.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

void ZrfFileBufRead(uint32_t read_flags, uint32_t* out_status, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfBufRead(*zrfRegistry().Find(file), read_flags, out_status, false);
}

void ZrfFileBufReadEx(uint32_t read_flags, uint32_t* out_status, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfBufRead(*zrfRegistry().Find(file), read_flags, out_status, true);
}

void ZrfFileBufReadMulti(void* const* destinations, uint64_t, uint64_t first, uint64_t count, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfBufReadMulti(*zrfRegistry().Find(file), destinations, first, count);
}
