// Reading raw data values and the counts, sizes and types of a channel.
#include "zarf.h"

#include "base/zrfThrow.h"
#include "reader/zrfPendingCheck.h"
#include "model/zrfRawCount.h"
#include "reader/zrfStringRead.h"
#include "reader/zrfValueRead.h"
#include "model/zrfObj.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

namespace {

// Flags arrive as 32-bit words of which only the low byte counts.
bool IsSet(uint32_t flag) { return (flag & 0xFF) != 0; }

// A template because the outputs are of different widths. It is called once the file and the
// object have been looked up, so a bad id is met before a null output pointer.
template <typename T>
void CheckOut(T* out) {
  if (out == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
}

// The caller's handle state and its object of that id. The guard must be
// held for as long as either is used.
struct zrfHandleObj {
  zrfHandleObj(uint64_t file, uint64_t object)
      : handle(*zrfRegistry().Find(file)), obj(handle.view.objects.ById(object)) {}
  // Must stay declared before obj: members are initialised in the order of their declaration, and
  // obj's initialiser already reads handle.view.
  zrfHandle& handle;
  // Being references, both members give non-const access even through a const zrfHandleObj. That
  // is why the lambdas can take the pair by const reference and still pass on a handle and object
  // that may be changed.
  zrfObj& obj;
};

// Runs `read` on the caller's handle object under the file's lock held
// shared, beside other calls that only read loaded state.
template <typename Read>
void SharingTheFile(uint64_t file, uint64_t object, Read read) {
  const zrfFileLockGuard guard(file, zrfLockMode::Shared);
  // The pair is built in the argument, so the lookup happens after the lock is taken. The guard is
  // released only when read has returned or thrown.
  read(zrfHandleObj(file, object));
}

// Tries the shared lock first, so that reads of loaded state can run beside each other. If the
// read would change something, the shared lock is dropped at the end of the inner block and the
// exclusive one is taken. The lock is not upgraded in place, so there is a moment in between when
// the file is not locked by this call.
void ReadValues(void* out_values, uint64_t first, uint64_t* count, uint64_t file, uint64_t object,
                uint32_t from_file, uint32_t with_pending) {
  const auto read = [&](const zrfHandleObj& h) {
    // The flags are cut to their low byte here, for both ways of reading: 0x100 arrives as false,
    // 0x101 as true.
    zrfReadValues(h.handle, h.obj, out_values, first, count, IsSet(from_file), IsSet(with_pending));
  };
  {
    const zrfFileLockGuard guard(file, zrfLockMode::Shared);
    const zrfHandleObj h(file, object);
    // Check and read run under the same shared lock, so the answer still holds while the read is
    // under way. Returning the void call leaves the function and releases the lock.
    if (zrfReadsOnlyLoadedState(h.handle, h.obj)) return read(h);
  }
  // Scalers and the device read buffer change as they are used.
  const zrfFileLockGuard guard(file);
  // Looked up again, not carried over from the block above: between the two locks another thread
  // may have changed or closed the file, and the old references could be stale.
  read(zrfHandleObj(file, object));
}

// Strings are read under the shared lock alone, with no exclusive second way as in ReadValues.
// Whatever zrfReadStrings does must therefore be fit to run beside other readers.
void ReadStrings(char*** out_strings, uint32_t** out_lengths, uint64_t first, uint64_t* count,
                 uint64_t file, uint64_t object, uint32_t from_file, bool narrow) {
  SharingTheFile(file, object, [&](const zrfHandleObj& h) {
    zrfReadStrings(h.handle, h.obj, out_strings, out_lengths, first, count, IsSet(from_file), narrow);
  });
}

// The value in *count is input as well as output: it goes into zrfRawCountFrom and is then
// replaced by the result, so the caller must set it before the call.
void CountFrom(uint64_t* count, uint64_t first, uint32_t from_file, uint64_t file, uint64_t object) {
  SharingTheFile(file, object, [&](const zrfHandleObj& h) {
    CheckOut(count);
    // Only a count taken from the file is refused while a write is pending; without from_file the
    // check is skipped.
    if (IsSet(from_file)) zrfCheckNoPendingWrite(h.handle);
    *count = zrfRawCountFrom(*h.handle.file, h.obj, first, IsSet(from_file), *count);
  });
}

// Has no from_file flag to go by, so a pending write is refused in each case. Both checks come
// before the assignment, so a raise leaves *out_size as it was.
void TotalBytes(uint64_t* out_size, uint64_t file, uint64_t object) {
  SharingTheFile(file, object, [&](const zrfHandleObj& h) {
    CheckOut(out_size);
    zrfCheckNoPendingWrite(h.handle);
    *out_size = zrfTotalBytes(h.obj);
  });
}

// Unlike the totals of values and bytes, this makes no check for a pending write.
void IdxCount(uint64_t* out_count, uint64_t file, uint64_t object, bool withChain) {
  SharingTheFile(file, object, [&](const zrfHandleObj& h) {
    CheckOut(out_count);
    *out_count = zrfIdxCount(h.obj, withChain);
  });
}

}  // namespace

// The same read as ZrfObjRawGetIM with with_pending 0. Since first and count are 64 bits wide here
// already, the form with 64 in its name makes the identical call.
void ZrfObjRawGet(void* out_values, uint64_t first, uint64_t* count, uint64_t file, uint64_t object,
                  uint32_t from_file) {
  ReadValues(out_values, first, count, file, object, from_file, 0);
}

void ZrfObjRawGet64(void* out_values, uint64_t first, uint64_t* count, uint64_t file, uint64_t object,
                    uint32_t from_file) {
  ReadValues(out_values, first, count, file, object, from_file, 0);
}

void ZrfObjRawGetIM(void* out_values, uint64_t first, uint64_t* count, uint64_t file, uint64_t object,
                    uint32_t from_file, uint32_t with_pending) {
  ReadValues(out_values, first, count, file, object, from_file, with_pending);
}

void ZrfObjRawGetIM64(void* out_values, uint64_t first, uint64_t* count, uint64_t file, uint64_t object,
                      uint32_t from_file, uint32_t with_pending) {
  ReadValues(out_values, first, count, file, object, from_file, with_pending);
}

void ZrfObjRawGetCnt(uint64_t* count, uint64_t first, uint32_t from_file, uint64_t file, uint64_t object) {
  CountFrom(count, first, from_file, file, object);
}

void ZrfObjRawGetCntIM(uint64_t* count, uint64_t first, uint32_t from_file, uint64_t file, uint64_t object,
                       uint32_t /*with_pending*/) {
  CountFrom(count, first, from_file, file, object);
}

// Same order as TotalBytes: the output pointer, then the pending write, then the result. It yields
// a number of values where TotalBytes yields bytes.
void ZrfObjRawGetCntAll(uint64_t* out_count, uint64_t file, uint64_t object) {
  SharingTheFile(file, object, [&](const zrfHandleObj& h) {
    CheckOut(out_count);
    zrfCheckNoPendingWrite(h.handle);
    *out_count = zrfTotalCount(h.obj);
  });
}

void ZrfObjRawGetSizeAll(uint64_t* out_size, uint64_t file, uint64_t object) {
  TotalBytes(out_size, file, object);
}

void ZrfObjRawGetSize(uint64_t* out_size, uint32_t /*unused*/, uint64_t file, uint64_t object) {
  TotalBytes(out_size, file, object);
}

void ZrfObjRawGetType(uint32_t* out_type, uint64_t file, uint64_t object) {
  // Exclusive: the first call builds the channel's scalers.
  const zrfFileLockGuard guard(file);
  const zrfHandleObj h(file, object);
  // Checked before zrfRawTypeOf, so a null pointer is refused before any scalers are built.
  CheckOut(out_type);
  *out_type = zrfRawTypeOf(h.obj);
}

// Passes true for the chain, while ZrfObjGetIdxCntIM passes false; this is the only difference
// between the two.
void ZrfObjGetIdxCnt(uint64_t* out_count, uint64_t file, uint64_t object) {
  IdxCount(out_count, file, object, true);
}

void ZrfObjGetIdxCntIM(uint64_t* out_count, uint64_t file, uint64_t object) {
  IdxCount(out_count, file, object, false);
}

void ZrfObjRawGetStringA(char*** out_strings, uint32_t** out_lengths, uint64_t first, uint64_t* count,
                         uint64_t file, uint64_t object, uint32_t from_file) {
  ReadStrings(out_strings, out_lengths, first, count, file, object, from_file, true);
}

void ZrfObjRawGetStringU(char*** out_strings, uint32_t** out_lengths, uint64_t first, uint64_t* count,
                         uint64_t file, uint64_t object, uint32_t from_file) {
  ReadStrings(out_strings, out_lengths, first, count, file, object, from_file, false);
}

void ZrfObjRawGetString64A(char*** out_strings, uint32_t** out_lengths, uint64_t first, uint64_t* count,
                           uint64_t file, uint64_t object, uint32_t from_file) {
  ReadStrings(out_strings, out_lengths, first, count, file, object, from_file, true);
}

void ZrfObjRawGetString64U(char*** out_strings, uint32_t** out_lengths, uint64_t first, uint64_t* count,
                           uint64_t file, uint64_t object, uint32_t from_file) {
  ReadStrings(out_strings, out_lengths, first, count, file, object, from_file, false);
}
