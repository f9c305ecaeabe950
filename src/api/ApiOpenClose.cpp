// Opening and closing files, and the small queries about an open file.
#include "zarf.h"

#include <cerrno>
#include <string>

#include "api/zrfCloseProcedure.h"
#include "text/zrfNarrowString.h"
#include "api/zrfOpenProcedure.h"
#include "base/zrfThrow.h"
#include "registry/zrfVersionProbe.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

namespace {

// Opens and closes files by handle and answers small queries about an open file. The narrow entry
// points convert their path to UTF-8 first, while the U ones pass it through; both then meet in
// the same helpers. Those helpers lock by path, since no handle exists yet, and the opens bind the
// new handle to the guard that holds the lock. Calls on an open file lock by its handle instead,
// apart from the wait at the end, which takes only the file's own mutex. A null path locks as an
// empty string, because a std::string cannot be built from null.
std::string OrEmpty(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Every open function: the path's lock for the whole open, and the new
// handle bound to that lock before it is released.
void Open(const zrfOpenRequest& request) {
  zrfFileLockGuard guard(OrEmpty(request.path));
  const uint64_t handle = zrfOpenProcedure(request);
  // When zrfOpenProcedure throws, this line is not reached and the guard goes out of scope with no
  // handle bound to it.
  guard.Bind(handle);
}

// Fills in only the fields that the open functions have in common; OpenWithInfo sets the rest
// afterwards. The request holds the path pointer itself, so the text must outlive the open. The
// narrow callers keep their converted text in a local for that reason.
zrfOpenRequest Request(const char* utf8Path, uint32_t mode, uint32_t flags, uint32_t version,
                       uint64_t* outFile) {
  zrfOpenRequest request;
  request.path = utf8Path;
  request.mode = mode;
  request.flags = flags;
  request.version = version;
  request.outFile = outFile;
  return request;
}

void OpenWithInfo(const char* utf8Path, uint32_t mode, uint32_t flags, uint32_t version,
                  uint64_t* outFile, uint32_t* outStatus, uint64_t sizeThreshold,
                  uint64_t countThreshold, double fraction) {
  zrfFileLockGuard guard(OrEmpty(utf8Path));
  // Refused before the open procedure runs, so no handle exists yet that would have to be closed
  // again.
  if (outStatus == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfOpenRequest request = Request(utf8Path, mode, flags, version, outFile);
  request.outStatus = outStatus;
  request.sizeThreshold = sizeThreshold;
  request.countThreshold = countThreshold;
  request.fraction = fraction;
  guard.Bind(zrfOpenProcedure(request));
}

// Binds no handle to the guard, so the path's lock ends with this function. The path is checked
// before the output pointer: when both are null, the caller gets ZRF_ERR_INVALID_PATH.
void VersionOf(const char* utf8Path, uint32_t* outVersion) {
  zrfFileLockGuard guard(OrEmpty(utf8Path));
  // The null test has to stand first, as the second test reads the first character.
  if (utf8Path == nullptr || utf8Path[0] == '\0') zrfRaise(ZRF_ERR_INVALID_PATH);
  if (outVersion == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *outVersion = zrfProbeFileVersion(utf8Path);
}

}  // namespace

void ZrfFileOpenA(const char* path, uint32_t mode, uint32_t flags, uint64_t* out_file) {
  const zrfNarrowIn utf8(path);
  Open(Request(utf8.get(), mode, flags, ZRF_FORMAT_VERSION_DEFAULT, out_file));
}

// The flag is ORed in, so it is set whether or not the caller passed it, and the caller's other
// flags go through unchanged.
void ZrfFileOpenU(const char* path, uint32_t mode, uint32_t flags, uint64_t* out_file) {
  Open(Request(path, mode, flags | ZRF_OPEN_FLAG_UTF8, ZRF_FORMAT_VERSION_DEFAULT, out_file));
}

void ZrfFileOpenExA(const char* path, uint32_t mode, uint32_t flags, uint32_t format_version,
                    uint64_t* out_file) {
  const zrfNarrowIn utf8(path);
  Open(Request(utf8.get(), mode, flags, format_version, out_file));
}

void ZrfFileOpenExU(const char* path, uint32_t mode, uint32_t flags, uint32_t format_version,
                    uint64_t* out_file) {
  Open(Request(path, mode, flags | ZRF_OPEN_FLAG_UTF8, format_version, out_file));
}

void ZrfFileOpenExFileInfoA(const char* path, uint32_t mode, uint32_t flags,
                            uint32_t format_version, uint64_t* out_file, uint32_t* out_status,
                            uint64_t size_threshold, uint64_t count_threshold, double fraction) {
  const zrfNarrowIn utf8(path);
  OpenWithInfo(utf8.get(), mode, flags, format_version, out_file, out_status, size_threshold,
               count_threshold, fraction);
}

void ZrfFileOpenExFileInfoU(const char* path, uint32_t mode, uint32_t flags,
                            uint32_t format_version, uint64_t* out_file, uint32_t* out_status,
                            uint64_t size_threshold, uint64_t count_threshold, double fraction) {
  OpenWithInfo(path, mode, flags | ZRF_OPEN_FLAG_UTF8, format_version, out_file, out_status,
               size_threshold, count_threshold, fraction);
}

// The close procedure gets the guard as well as the handle, so it works with the lock already
// taken here.
void ZrfFileClose(uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfCloseProcedure(file, guard);
}

// Only the low byte of truncate counts: 0x100 means no, 0x101 means yes. The checks and the cut
// come before zrfCloseProcedure, so when one of them raises, the close has not begun.
void ZrfAdvFileClose(uint32_t truncate, uint64_t /*unused*/, uint64_t file) {
  zrfFileLockGuard guard(file);
  if ((truncate & 0xFF) != 0) {
    zrfHandle* handle = zrfRegistry().Find(file);
    zrfFile& f = *handle->file;
    // Handles on the same file share one zrfFile, so a cut would reach the others too. A count of
    // 1 is this handle alone.
    if (f.handles.size() > 1) zrfRaise(ZRF_ERR_ADV_CLOSE_SHARED);
    if (handle->readOnly || f.io.streamMode == zrfStreamMode::kRead) zrfRaise(ZRF_ERR_READ_ONLY);
    if (!handle->advanced) zrfRaise(ZRF_ERR_ADVANCED_HANDLE);
    // Covers the size query and the cut, and is released at the end of this block, before
    // zrfCloseProcedure starts.
    zrfMutexLock io(f.lockA);
    // Calls that succeed need not reset errno, so without this an old value could be reported as
    // the reason for a failed Size().
    errno = 0;
    const uint64_t end = f.io.dataHandle->Size();
    // UINT64_MAX is the failure value of Size(). It must be caught here, before it is stored and
    // used as a length.
    if (end == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_CLOSE_FAILED);
    f.io.runningDataSize = end;
    f.io.dataHandle->Truncate(end);
  }
  zrfCloseProcedure(file, guard);
}

void ZrfFileVersionGetA(const char* path, uint32_t* out_version) {
  const zrfNarrowIn utf8(path);
  VersionOf(utf8.get(), out_version);
}

void ZrfFileVersionGetU(const char* path, uint32_t* out_version) {
  VersionOf(path, out_version);
}

// Answers from the format kept with the open file and does not probe the path as VersionOf does.
void ZrfFileVersionGetById(uint32_t* out_version, uint64_t file) {
  zrfFileLockGuard guard(file);
  if (out_version == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_version = zrfRegistry().FindFile(file)->format.version;
}

void ZrfGetFilePathA(char** out_path, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandOutNarrow(zrfRegistry().FindFile(file)->io.dataPath, out_path);
}

void ZrfGetFilePathU(char** out_path, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandOutUtf8(zrfRegistry().FindFile(file)->io.dataPath, out_path);
}

// Takes no path lock: it only waits until no other thread is inside a
// sequence of file operations on the file.
void ZrfFileWaitIOCompleted(uint64_t file) {
  zrfFile* f = zrfRegistry().FindFile(file);
  // Getting the mutex is all the waiting there is. It is released again on return, so another
  // operation may start right after.
  zrfMutexLock io(f->lockA);
}
