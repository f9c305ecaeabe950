// Library-wide entry points: version, settings, memory handed to callers.
#include <cstdlib>

#include "zarf.h"

#include "base/zrfHandOut.h"
#include "base/zrfThrow.h"
#include "api/zrfVersionRecord.h"
#include "registry/zrfHandleRegistry.h"

// Serves calls that need no file handle: the version text, two settings stored in the registry,
// and plain allocation for callers. ZrfMemAlloc and ZrfMemFree are a malloc and free pair.
void ZrfGetDllVersion(char** out_version) {
  if (out_version == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfHandOutBytes(zrfVersionFromEntry(zrfFileVersionEntry), out_version);
}

void ZrfSetAPIFlags(uint32_t flags) {
  zrfRegistry().SetApiFlags(flags);
}

void ZrfSetOS(uint32_t os_code) {
  zrfRegistry().SetOsCode(os_code);
  if (os_code == 1) zrfRaise(ZRF_ERR_OS_REFUSED);
}

void ZrfMemAlloc(void** out_ptr, uint64_t size) {
  if (out_ptr == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  void* p = std::malloc(size);
  if (p == nullptr) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  *out_ptr = p;
}

void ZrfMemFree(void** ptr) {
  // Null is accepted at both levels, and the pointer is cleared after the free, so a second call
  // with the same variable does nothing.
  if (ptr == nullptr || *ptr == nullptr) return;
  std::free(*ptr);
  *ptr = nullptr;
}

void ZrfDbgDump(void) {}
