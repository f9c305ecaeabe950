// Files held in memory: opening, copying out, block size, and the storage
// queries.
#include "zarf.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "text/zrfNarrowString.h"
#include "api/zrfOpenProcedure.h"
#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfLeadIn.h"
#include "model/zrfFile.h"
#include "io/zrfFileHandleFactory.h"
#include "io/zrfFileInMemory.h"
#include "io/zrfInMemoryDump.h"
#include "io/zrfInMemoryParam.h"
#include "io/zrfStorage.h"
#include "maint/zrfOpenCheck.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

namespace {

constexpr uint32_t kInMemoryOpenFlags = ZRF_OPEN_FLAG_NO_INDEX_CREATE | ZRF_OPEN_FLAG_IN_MEMORY;
constexpr uint32_t kFirstAdvancedType = 3;
constexpr uint32_t kLastAdvancedType = 6;

std::string OrEmpty(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// The source checks come before the open, so that a missing source file
// is reported as such even when the name is open already.
void CheckSourceFile(const char* source) {
  if (source == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (source[0] == '\0' || std::strcmp(source, "/") == 0) zrfRaise(ZRF_ERR_INVALID_PATH);
  if (!zrfDiskStorage().Exists(source)) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
}

// `source` is UTF-8 when it names a disk file, else the caller's bytes.
void OpenInMemory(const char* utf8Name, bool loadFromDisk, const char* source,
                  uint64_t sourceLength, uint64_t* outFile, uint32_t extraFlags) {
  zrfFileLockGuard guard(OrEmpty(utf8Name));
  // As after any failed open, whichever check fails.
  if (outFile != nullptr) *outFile = ZRF_FILE_NONE;
  if (loadFromDisk) CheckSourceFile(source);

  // Read by the in-memory handle's Open, which runs inside the open below.
  zrfInMemoryParam param;
  param.loadFromDisk = loadFromDisk ? 1 : 0;
  param.source = source;
  param.sourceLength = loadFromDisk ? 0 : sourceLength;

  zrfOpenRequest request;
  request.path = utf8Name;
  request.mode = ZRF_OPEN_MODE_CREATE_NEW;
  request.flags = kInMemoryOpenFlags | extraFlags;
  request.version = ZRF_FORMAT_VERSION_4713;
  request.outFile = outFile;
  request.handleParameter = param.ToParameter();
  guard.Bind(zrfOpenProcedure(request));
}

// The data handle of a file held in memory; ZRF_ERR_NOT_IN_MEMORY for any other file.
zrfFileInMemory& InMemoryOf(zrfFile& file) {
  zrfFileHandle* handle = file.io.dataHandle.get();
  auto* memory = dynamic_cast<zrfFileInMemory*>(handle);
  if (memory == nullptr || handle->type() != zrfHandleTypeInMemory) {
    zrfRaise(ZRF_ERR_NOT_IN_MEMORY);
  }
  return *memory;
}

// Closing a disk file fills in the last segment's next segment offset; a
// copy on disk gets the same value, so that it opens as a finished file
// that can be appended to.
zrfDumpPatch FinishedLastSegment(const zrfFile& file, uint64_t size) {
  zrfDumpPatch patch;
  const uint64_t start = file.writer.lastSegmentStart;
  const uint64_t end = file.io.runningDataSize;
  if (end == start || end > size || start > end || end - start < LEAD_IN_SIZE) return patch;
  zrfEncodeNextSegmentOffset(patch.bytes, end - start - LEAD_IN_SIZE, !file.format.littleEndian);
  patch.position = start + NEXT_SEGMENT_OFFSET_POS;
  patch.active = true;
  return patch;
}

void DumpToDisk(uint64_t file, const char* utf8Target, uint32_t overwrite) {
  zrfFileLockGuard guard(file);
  zrfFile& f = *zrfRegistry().FindFile(file);
  zrfFileInMemory& memory = InMemoryOf(f);
  const std::string target = OrEmpty(utf8Target);
  const bool replace = (overwrite & 0xFF) != 0;
  // Overwriting a file that is open, here or for writing in another
  // process, would pull the bytes from under its handles.
  zrfAdvisoryLock claim;
  if (replace && !target.empty()) zrfClaimForRewrite(target, claim);

  zrfMutexLock io(f.lockA);
  zrfDumpInMemory(memory, target, replace, FinishedLastSegment(f, memory.Size()));
}

}  // namespace

void ZrfFileOpenInMemA(const char* name, uint32_t load_from_disk, const char* source,
                       uint64_t source_length, uint64_t* out_file) {
  const bool fromDisk = (load_from_disk & 0xFF) != 0;
  const zrfNarrowIn utf8Name(name);
  if (!fromDisk) {
    OpenInMemory(utf8Name.get(), false, source, source_length, out_file, 0);
    return;
  }
  const zrfNarrowIn utf8Source(source);
  OpenInMemory(utf8Name.get(), true, utf8Source.get(), 0, out_file, 0);
}

void ZrfFileOpenInMemU(const char* name, uint32_t load_from_disk, const char* source,
                       uint64_t source_length, uint64_t* out_file) {
  OpenInMemory(name, (load_from_disk & 0xFF) != 0, source, source_length, out_file,
               ZRF_OPEN_FLAG_UTF8);
}

void ZrfFileInMemDumpToDiskA(uint64_t file, const char* target_path, uint32_t overwrite) {
  const zrfNarrowIn utf8(target_path);
  DumpToDisk(file, utf8.get(), overwrite);
}

void ZrfFileInMemDumpToDiskU(uint64_t file, const char* target_path, uint32_t overwrite) {
  DumpToDisk(file, target_path, overwrite);
}

void ZrfFileInMemBlockSizeGet(uint64_t file, uint64_t* out_size) {
  zrfFileLockGuard guard(file);
  zrfFile& f = *zrfRegistry().FindFile(file);
  if (out_size == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_size = InMemoryOf(f).blockSize();
}

void ZrfFileInMemBlockSizeSet(uint64_t file, uint64_t size) {
  zrfFileLockGuard guard(file);
  zrfFile& f = *zrfRegistry().FindFile(file);
  zrfFileInMemory& memory = InMemoryOf(f);
  zrfMutexLock io(f.lockA);
  memory.SetBlockSize(size);
}

void ZrfFileInMemReadBytes(uint64_t file, void* buffer, uint64_t offset, uint64_t length,
                           uint64_t* out_count) {
  zrfFileLockGuard guard(file);
  zrfFile& f = *zrfRegistry().FindFile(file);
  zrfFileInMemory& memory = InMemoryOf(f);
  zrfMutexLock io(f.lockA);
  const uint64_t size = memory.Size();
  if (buffer == nullptr) {
    // Without a buffer only the size can be asked for.
    if (offset != 0 || length != ZRF_COUNT_UNLIMITED) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    if (out_count != nullptr) *out_count = size;
    return;
  }
  if (offset > size) zrfRaise(ZRF_ERR_BAD_POSITION);
  const uint64_t wanted = length == ZRF_COUNT_UNLIMITED ? size - offset : length;

  // The writer and the readers seek before they touch the file; the
  // position is put back all the same, so that this call changes nothing.
  const uint64_t before = memory.Seek(0, zrfSeekFromHere);
  memory.Seek(static_cast<int64_t>(offset), zrfSeekFromStart);
  uint64_t count = 0;
  const bool complete = memory.Read(buffer, wanted, &count);
  memory.Seek(static_cast<int64_t>(before), zrfSeekFromStart);
  if (out_count != nullptr) *out_count = count;
  if (!complete) zrfRaise(ZRF_ERR_READ_FAILED);
}

void ZrfIsFileInMem(uint64_t file, zrfBool* out_in_memory) {
  zrfFileLockGuard guard(file);
  zrfFile& f = *zrfRegistry().FindFile(file);
  if (out_in_memory == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_in_memory = f.io.dataHandle && f.io.dataHandle->type() == zrfHandleTypeInMemory ? 1 : 0;
}

void ZrfIsFileAdv(zrfBool* out_advanced, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfFile& f = *zrfRegistry().FindFile(file);
  if (out_advanced == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const uint32_t type = f.io.dataHandle ? f.io.dataHandle->type() : 0;
  *out_advanced = type >= kFirstAdvancedType && type <= kLastAdvancedType ? 1 : 0;
}
