// The asynchronous, multi-threaded and loaned-buffer I/O entry points.
// This platform has no asynchronous back end: they are empty, answer
// "no" / 0, or refuse with 53. Those that name a file still take its guard,
// so a handle that is not open gives ZRF_ERR_BAD_HANDLE as everywhere else.
#include "zarf.h"

#include "base/zrfThrow.h"
#include "registry/zrfFileLockGuard.h"

namespace {

// Callers may pass null for an answer they do not want; it is skipped without an error.
template <typename T>
void StoreZero(T* out) {
  if (out != nullptr) *out = 0;
}

// The guard comes first, so a bad handle is reported in preference to ZRF_ERR_NOT_SUPPORTED. Since
// zrfRaise does not return, entry points built on this leave their output parameters unwritten,
// and the guard is released on the way out.
[[noreturn]] void RefuseOn(uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfRaise(ZRF_ERR_NOT_SUPPORTED);
}

// Taking and releasing the guard is the whole effect: it checks the handle and waits for whoever
// holds the file's lock. The entry points that use it ignore their other arguments.
void GuardOnly(uint64_t file) {
  zrfFileLockGuard guard(file);
}

}  // namespace

// Empty bodies.
void ZrfFileBufSetObjPathA(const char*, uint64_t, uint64_t) {}
void ZrfFileBufSetObjPathU(const char*, uint64_t, uint64_t) {}
void ZrfAdvWaitFreeBuffer(uint64_t) {}
// The output is not written, so the caller sees whatever value it held before the call.
void ZrfAdvGetAsyncDataMode(uint32_t*) {}
void ZrfAdvDecreaseConstBufRefNum(const void*) {}
// Neither pointer is followed, and the output pointer keeps its old value.
void ZrfAdvGetConstCopiedBufPtr(const void*, void**) {}

// No guard, answers 0.
void ZrfGetDskSctrSizeFromPathU(const char*, uint64_t* out_size) { StoreZero(out_size); }

// Guard only.
void ZrfAdvRecordBuf(void*, uint64_t file, uint64_t) { GuardOnly(file); }
// A normal return does not mean that a read completed: the buffer pointer and the third argument
// stay untouched.
void ZrfAdvFetchCompletedRead(void**, uint64_t file, uint64_t*) { GuardOnly(file); }
void ZrfAdvSetAsyncReadTotalSize(uint64_t, uint64_t file) { GuardOnly(file); }
// Both totals are left as the caller set them, unlike the guarded queries further down, which
// store 0.
void ZrfAdvGetTotalOverlaps(uint64_t*, uint64_t*, uint64_t file) { GuardOnly(file); }
// The function and its context are not kept, so nothing calls them later.
void ZrfAdvRegisteAutoDelFunc(zrfAdvAutoDelFunc, void*, uint64_t file) { GuardOnly(file); }
// Succeeds without storing a size, so a caller has to initialise the variable itself.
void ZrfLoanGetRawSizeToRead(uint64_t*, uint64_t file) { GuardOnly(file); }
// Forwards without a guard of its own; the function it calls takes one.
void ZrfAdvMTGetRawSizeToRead(uint64_t* out_size, uint64_t file) { ZrfLoanGetRawSizeToRead(out_size, file); }
void ZrfLoanRegisterUnlockFunc(zrfLoanUnlockFunc, void*, uint64_t file) { GuardOnly(file); }
void ZrfLoanRegisterReleaseFunc(zrfLoanReleaseFunc, void*, uint64_t file) { GuardOnly(file); }
// Returns normally for an open handle but transfers no data; ZrfAdvReadRawData is the call that
// reads bytes.
void ZrfLoanReadRawData(void**, uint64_t, uint64_t, void*, uint64_t file) { GuardOnly(file); }
// The flag is not set and no release function runs, so the caller still owns its data.
void ZrfLoanReleaseDataRefIfNotPending(void*, void*, uint64_t, zrfBool*, uint64_t file) { GuardOnly(file); }
// The buffer is not read and nothing reaches the file; ZrfAdvWriteRawData is the call that writes
// bytes.
void ZrfLoanWriteRawData(const void*, uint64_t, uint64_t, void*, uint64_t file) { GuardOnly(file); }
void ZrfFileBufDump(uint64_t file) { GuardOnly(file); }

// Guard, then "no" or 0.
void ZrfAdvIsFileUnbufed(zrfBool* out_unbuffered, uint64_t file) {
  // The guard precedes the store, so for a bad handle the output keeps its old value.
  zrfFileLockGuard guard(file);
  StoreZero(out_unbuffered);
}

void ZrfAdvIsFileAsync(zrfBool* out_async, uint64_t file) {
  zrfFileLockGuard guard(file);
  StoreZero(out_async);
}

void ZrfAdvIsLoanAsyncIOConfigured(zrfBool* out_read_configured, zrfBool* out_write_configured, uint64_t file) {
  zrfFileLockGuard guard(file);
  // The two answers are stored independently, so either pointer may be null.
  StoreZero(out_read_configured);
  StoreZero(out_write_configured);
}

void ZrfGetDiskSectorSize(uint64_t* out_size, uint64_t file) {
  zrfFileLockGuard guard(file);
  StoreZero(out_size);
}

// Guard, then 53.
void ZrfAdvMTGetCallbackThreadId(uint64_t file, uint64_t*) { RefuseOn(file); }
void ZrfAdvStopAsyncRead(uint64_t file) { RefuseOn(file); }
void ZrfAdvStartAsyncRead(uint64_t file) { RefuseOn(file); }
// The counters are not zeroed before the refusal, so they must not be read after it.
void ZrfAdvGetFinishedOpsNum(uint64_t*, uint64_t*, uint64_t file) { RefuseOn(file); }
void ZrfAdvGetPendingOpsNum(uint64_t*, uint64_t*, uint64_t file) { RefuseOn(file); }
void ZrfAdvMTGetPendingOpsNum(uint64_t*, uint64_t*, uint64_t file) { RefuseOn(file); }
void ZrfLoanGetPendingOpsNum(uint64_t*, uint64_t*, uint64_t file) { RefuseOn(file); }
void ZrfAdvIsAsyncReadInProcess(zrfBool*, uint64_t file) { RefuseOn(file); }
void ZrfAdvMTReadRawData(void**, uint64_t, uint64_t, void*, uint64_t file) { RefuseOn(file); }
void ZrfAdvMTWriteRawData(const void*, uint64_t, uint64_t, void*, uint64_t file) { RefuseOn(file); }
void ZrfLoanRegisterDataRefContext(void*, uint64_t, uint64_t file) { RefuseOn(file); }
// The configuration calls refuse whatever values they are given, so a caller learns at set-up that
// it has to use the synchronous path.
void ZrfAdvConfigAsyncRead(uint32_t, uint64_t, uint64_t, uint64_t file) { RefuseOn(file); }
void ZrfAdvMTConfigAsyncRead(uint32_t, uint64_t, uint64_t file) { RefuseOn(file); }
void ZrfLoanConfigAsyncRead(uint32_t, uint64_t, uint64_t file) { RefuseOn(file); }
void ZrfAdvConfigAsyncWrite(uint32_t, uint64_t, uint64_t, uint64_t file) { RefuseOn(file); }
void ZrfAdvMTConfigAsyncWrite(uint32_t, uint64_t, uint64_t file) { RefuseOn(file); }
void ZrfLoanConfigAsyncWrite(uint32_t, uint64_t, uint64_t file) { RefuseOn(file); }
void ZrfAdvMTIsAsyncIOConfigured(zrfBool*, zrfBool*, uint64_t file) { RefuseOn(file); }
void ZrfFileDiskPropGet(uint32_t, void*, uint64_t file) { RefuseOn(file); }

void ZrfFileDiskPropSet(uint32_t disk_property, const void*, uint64_t file) {
  zrfFileLockGuard guard(file);
  // Property 0 is accepted and has no effect, while any other is refused; ZrfFileDiskPropGet
  // refuses every property, 0 included.
  if (disk_property != 0) zrfRaise(ZRF_ERR_NOT_SUPPORTED);
}
