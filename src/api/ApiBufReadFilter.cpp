// The object filter of a handle's buffered reads.
#include "zarf.h"

#include <string>
#include <vector>

#include "text/zrfNarrowString.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

namespace {

// Building a std::string from a null pointer is undefined, so null becomes an empty string here.
std::string TextOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Shared by the A and U entry points and expects UTF-8 text. The filter belongs to the handle, so
// other handles of the same file keep their own.
void AddElement(const char* pattern, uint32_t kind, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfRegistry().Find(file)->bufRead.filter.Add(TextOf(pattern), kind);
}

// Names that are null are left out; so is the whole list for a count
// below 1 or a null array.
void AddPropElement(const char* path, std::vector<std::string> names, uint64_t file) {
  zrfFileLockGuard guard(file);
  // The element is added even when no names are left, so a path with an empty list still reaches
  // the filter.
  zrfRegistry().Find(file)->bufRead.filter.AddWithProperties(TextOf(path), std::move(names));
}

}  // namespace

void ZrfFileBufFilterAddA(const char* pattern, uint32_t filter_kind, uint64_t file) {
  // The converted text lives as long as this local, which covers the call below.
  const zrfNarrowIn utf8(pattern);
  AddElement(utf8.get(), filter_kind, file);
}

void ZrfFileBufFilterAddU(const char* pattern, uint32_t filter_kind, uint64_t file) {
  AddElement(pattern, filter_kind, file);
}

void ZrfFileBufPropFilterAddA(const char* object_path, const char* const* property_names, int32_t name_count,
                              uint64_t file) {
  // The list is built before AddPropElement takes the guard, so the lock is not held during
  // conversion.
  std::vector<std::string> names;
  if (property_names != nullptr) {
    // A zero or negative count skips the loop. For { "a", null, "b" } with count 3, two names are
    // kept.
    for (int32_t i = 0; i < name_count; ++i) {
      if (property_names[i] == nullptr) continue;
      const zrfNarrowIn name(property_names[i]);
      // The name is copied because the converter is destroyed at the end of each pass.
      names.emplace_back(name.get());
    }
  }
  const zrfNarrowIn path(object_path);
  AddPropElement(path.get(), std::move(names), file);
}

void ZrfFileBufPropFilterAddU(const char* object_path, const char* const* property_names, int32_t name_count,
                              uint64_t file) {
  std::vector<std::string> names;
  if (property_names != nullptr) {
    for (int32_t i = 0; i < name_count; ++i) {
      if (property_names[i] != nullptr) names.emplace_back(property_names[i]);
    }
  }
  // A null path needs no test here, since TextOf handles it.
  AddPropElement(object_path, std::move(names), file);
}

// Empties the filter of this handle only.
void ZrfFileBufFilterClear(uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfRegistry().Find(file)->bufRead.filter.Clear();
}
