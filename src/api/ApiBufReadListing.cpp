// The objects a handle's buffered reads selected, and the names in its view.
#include "zarf.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "text/zrfNarrowString.h"
#include "base/zrfThrow.h"
#include "bufread/zrfBufListing.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

namespace {

// Callers take the file guard first and keep it for as long as they use the reference.
zrfHandle& BufferOf(uint64_t file) { return *zrfRegistry().Find(file); }

// Returns a copy of the path, so the caller can convert and hand it out after the guard is
// released. An id that the view cannot resolve fails in ById before anything is allocated for the
// caller.
std::string PathOf(uint64_t file, uint64_t object) {
  zrfFileLockGuard guard(file);
  return BufferOf(file).view.objects.ById(object).Path();
}

// A lookup in the handle's view: it only reads, beside other readers.
void StoreIdOf(const char* path, uint64_t file, uint64_t* out_object) {
  // Shared mode is enough because nothing in the handle changes; the other functions here take the
  // guard in its default mode.
  const zrfFileLockGuard guard(file, zrfLockMode::Shared);
  const zrfHandle& handle = BufferOf(file);
  if (path == nullptr || out_object == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_object = handle.view.objects.FindId(path);
}

// Hands out the names as an array of `count` blocks; on any failure what
// was allocated so far is freed again.
template <typename HandOut>
void HandOutNames(const std::vector<std::string>& names, char*** out_names, uint64_t* out_count,
                  HandOut handOut) {
  // Works on its own copy of the names and needs no guard. The output pointers were already
  // checked by NamesOf, which the entry points evaluate as the first argument.
  const size_t n = names.size();
  // At least one slot is allocated, so an empty list still gives the caller a non-null array to
  // free, with a count of 0.
  char** array = static_cast<char**>(std::calloc(n > 0 ? n : 1, sizeof(char*)));
  if (array == nullptr) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  // Counts the finished blocks and is also the slot being filled: if the third name fails, done is
  // 2 and slots 0 and 1 are freed.
  size_t done = 0;
  try {
    for (; done < n; ++done) handOut(names[done], &array[done]);
  } catch (...) {
    for (size_t i = 0; i < done; ++i) std::free(array[i]);
    std::free(array);
    // The outputs are assigned only after the loop, so after a failure they still hold the
    // caller's old values.
    throw;
  }
  *out_names = array;
  *out_count = n;
}

// Collects the names under the guard and returns them by value. It tests the output pointers,
// although it does not write them, so that a null one is refused before any names are gathered.
std::vector<std::string> NamesOf(char*** out_names, uint64_t* out_count, uint64_t file, bool channels) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = BufferOf(file);
  if (out_names == nullptr || out_count == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  return channels ? zrfChannelNamesOf(handle.view.objects) : zrfGroupNamesOf(handle.view.objects);
}

}  // namespace

void ZrfFileBufGetObjCnt(uint64_t* out_count, uint64_t file) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = BufferOf(file);
  if (out_count == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_count = zrfSelectedCount(handle.view.objects);
}

// Starts a walk over the selected objects by searching from id 0; ZrfFileBufGetNextObjId continues
// it.
void ZrfFileBufGetFirstObjId(uint64_t* out_object, uint64_t file) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = BufferOf(file);
  if (out_object == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_object = zrfSelectedFrom(handle.view.objects, 0);
}

// Resumes one past the previous id: after object 2 the search starts at 3. The walk keeps no state
// in the handle, so several can run side by side. Without the test for ZRF_OBJ_NONE, adding 1 to
// its all-ones value would wrap to 0 and start the walk again.
void ZrfFileBufGetNextObjId(uint64_t* out_object, uint64_t file, uint64_t previous_object) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = BufferOf(file);
  if (out_object == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  // Nothing follows "none": a loop that passes the end back in stops.
  *out_object = previous_object == ZRF_OBJ_NONE ? ZRF_OBJ_NONE
                                                : zrfSelectedFrom(handle.view.objects, previous_object + 1);
}

void ZrfFileBufGetObjPathA(char** out_path, uint64_t file, uint64_t object) {
  // Tested before PathOf, so a null output is reported even when the handle or the object id is
  // bad as well.
  if (out_path == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfHandOutNarrow(PathOf(file, object), out_path);
}

void ZrfFileBufGetObjPathU(char** out_path, uint64_t file, uint64_t object) {
  if (out_path == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfHandOutUtf8(PathOf(file, object), out_path);
}

void ZrfFileBufGetObjIdFromPathA(const char* object_path, uint64_t file, uint64_t* out_object) {
  // Conversion happens before the guard is taken, and the result outlives the lookup.
  const zrfNarrowIn utf8(object_path);
  StoreIdOf(utf8.get(), file, out_object);
}

void ZrfFileBufGetObjIdFromPathU(const char* object_path, uint64_t file, uint64_t* out_object) {
  StoreIdOf(object_path, file, out_object);
}

void ZrfFileBufListGroupNamesA(char*** out_names, uint64_t* out_count, uint64_t file) {
  // NamesOf has released its guard by the time HandOutNames runs, so the blocks are allocated and
  // converted without holding the lock.
  HandOutNames(NamesOf(out_names, out_count, file, false), out_names, out_count, zrfHandOutNarrow);
}

void ZrfFileBufListGroupNamesU(char*** out_names, uint64_t* out_count, uint64_t file) {
  HandOutNames(NamesOf(out_names, out_count, file, false), out_names, out_count, zrfHandOutUtf8);
}

void ZrfFileBufListChannelNamesA(char*** out_names, uint64_t* out_count, uint64_t file) {
  HandOutNames(NamesOf(out_names, out_count, file, true), out_names, out_count, zrfHandOutNarrow);
}

void ZrfFileBufListChannelNamesU(char*** out_names, uint64_t* out_count, uint64_t file) {
  // The same steps as for group names; the flag passed to NamesOf selects channels, and
  // zrfHandOutUtf8 produces the UTF-8 blocks.
  HandOutNames(NamesOf(out_names, out_count, file, true), out_names, out_count, zrfHandOutUtf8);
}
