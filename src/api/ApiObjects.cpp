// Creating objects, and finding them by path and id.
#include <string>

#include "base/zrfHandOut.h"
#include "text/zrfNarrowString.h"
#include "base/zrfThrow.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfFile.h"
#include "format/zrfObjPath.h"
#include "model/zrfPropView.h"
#include "model/zrfHandle.h"
#include "model/zrfViewObjAdd.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"
#include "zarf.h"

namespace {

// How a create call treats a path the view holds and which level it stores.
struct zrfCreateHow {
  // Set, a path the view already holds yields its existing id; clear, the call goes straight on to
  // zrfViewAddObj without looking.
  bool orGet = false;
  // Picks which level the new object stores: the `level` field when set, otherwise the one
  // zrfObjLevel works out from the path.
  bool callerLevel = false;
  uint32_t level = 0;
};

void Create(const char* object_path, uint64_t file, uint64_t* out_object, const zrfCreateHow& how) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  zrfFile& f = *handle.file;
  if (out_object == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfEnterWriteMode(handle);
  if (object_path == nullptr) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  const std::string path = object_path;
  // Checked even where the caller gives the level: a malformed path would
  // make the file unreadable once written.
  const int pathLevel = zrfObjLevel(path);

  if (how.orGet) {
    if (f.IsSkippedPath(path)) zrfRaise(ZRF_ERR_SKIPPED_PATH);
    if (zrfOtherHandleHasRenames(handle)) zrfRaise(ZRF_ERR_RENAME_PENDING);
    const uint64_t id = handle.view.objects.FindId(path);
    if (id != zrfObj::npos) {
      *out_object = id;
      return;
    }
  }

  zrfViewFileFacts facts;
  facts.file = &f;
  facts.model = &f.model;
  facts.version = zrfVersionOf(f);
  facts.filePath = f.io.dataPath;
  facts.inMemory = f.io.inMemory;
  facts.isSkipped = [&f](const std::string& p) { return f.IsSkippedPath(p); };
  const uint64_t id = zrfViewAddObj(handle.view.objects, &handle, facts, path);

  zrfObj& obj = handle.view.objects.ById(id);
  obj.level = how.callerLevel ? static_cast<int32_t>(how.level) : pathLevel;
  obj.twin->level = obj.level;
  obj.selected = true;
  *out_object = id;
}

// Converts the path before any lock is taken. The converter is a named local because the pointer
// from get() has to stay usable until Create returns.
void CreateNarrow(const char* object_path, uint64_t file, uint64_t* out_object,
                  const zrfCreateHow& how) {
  const zrfNarrowIn path(object_path);
  Create(path.get(), file, out_object, how);
}

// The model's id of a path that has appeared in a segment, or npos.
void ObjIdFromPath(const char* object_path, uint64_t file, uint64_t* out_object) {
  zrfFileLockGuard guard(file);
  const zrfFile& f = *zrfRegistry().Find(file)->file;
  if (object_path == nullptr || out_object == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  // Searches the file's model, whereas Create works on the handle's own object list. The id
  // returned here therefore belongs with calls that look in the model, such as ObjPath.
  const uint64_t id = f.model.FindId(object_path);
  // An object the model knows but whose inFile is false is reported as npos, just like an unknown
  // path. Neither case raises.
  const zrfObj* obj = id == zrfObj::npos ? nullptr : f.model.At(id);
  *out_object = obj != nullptr && obj->inFile ? id : zrfObj::npos;
}

void ObjPath(char** out_path, uint64_t file, uint64_t object, bool narrow) {
  zrfFileLockGuard guard(file);
  const zrfFile& f = *zrfRegistry().Find(file)->file;
  if (out_path == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  // The reference points into the model, so the guard must stay held until the text has been
  // handed out.
  const std::string& path = f.model.ById(object).Path();
  if (narrow) {
    zrfHandOutNarrow(path, out_path);
  } else {
    zrfHandOutUtf8(path, out_path);
  }
}

void IsSubObjSkipped(const char* object_path, zrfBool* out_skipped, uint64_t file) {
  zrfFileLockGuard guard(file);
  const zrfFile& f = *zrfRegistry().Find(file)->file;
  if (object_path == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const std::string path = object_path;
  // The root gets a second test: "/" also counts as skipped once skippedSubObjects has an entry.
  // With one skipped channel, asking about "/" gives 1 even if IsSkippedPath("/") is false.
  const bool skipped = f.IsSkippedPath(path) || (path == "/" && !f.skippedSubObjects.empty());
  *out_skipped = skipped ? 1 : 0;
}

}  // namespace

// The empty braces take the defaults of zrfCreateHow: no lookup first, and the level comes from
// the path.
void ZrfObjCreateA(const char* object_path, uint64_t file, uint64_t* out_object) {
  CreateNarrow(object_path, file, out_object, {});
}

void ZrfObjCreateU(const char* object_path, uint64_t file, uint64_t* out_object) {
  Create(object_path, file, out_object, {});
}

// The 0 is a filler: with callerLevel false, Create does not read it.
void ZrfObjCreateOrGetA(const char* object_path, uint64_t file, uint64_t* out_object) {
  CreateNarrow(object_path, file, out_object, {true, false, 0});
}

void ZrfObjCreateOrGetU(const char* object_path, uint64_t file, uint64_t* out_object) {
  Create(object_path, file, out_object, {true, false, 0});
}

void ZrfObjCreateExA(const char* object_path, uint32_t object_level, uint64_t file,
                     uint64_t* out_object) {
  CreateNarrow(object_path, file, out_object, {false, true, object_level});
}

void ZrfObjCreateExU(const char* object_path, uint32_t object_level, uint64_t file,
                     uint64_t* out_object) {
  Create(object_path, file, out_object, {false, true, object_level});
}

// Combines both options, so object_level applies if the object has to be created and is ignored if
// it is found.
void ZrfObjCreateOrGetExA(const char* object_path, uint32_t object_level, uint64_t file,
                          uint64_t* out_object) {
  CreateNarrow(object_path, file, out_object, {true, true, object_level});
}

void ZrfObjCreateOrGetExU(const char* object_path, uint32_t object_level, uint64_t file,
                          uint64_t* out_object) {
  Create(object_path, file, out_object, {true, true, object_level});
}

void ZrfObjGetType(uint32_t* out_level, uint64_t file, uint64_t object) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = *zrfRegistry().Find(file);
  const zrfObj& obj = handle.view.objects.ById(object);
  if (out_level == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_level = static_cast<uint32_t>(obj.level);
}

void ZrfObjGetPropCnt(uint64_t* out_count, uint64_t file, uint64_t object) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = *zrfRegistry().Find(file);
  const zrfObj& obj = handle.view.objects.ById(object);
  if (out_count == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_count = zrfPropView(obj, zrfVersionOf(*handle.file)).Count();
}

zrfBool ZrfObjHasPathUpdate(uint64_t file, uint64_t object) {
  zrfFileLockGuard guard(file);
  const zrfHandle& handle = *zrfRegistry().Find(file);
  return handle.view.objects.ById(object).pathUpdate != 0 ? 1 : 0;
}

// Counts the objects of the model, which may differ from what this handle's view holds.
void ZrfFileGetObjCnt(uint64_t* out_count, uint64_t file) {
  zrfFileLockGuard guard(file);
  const zrfFile& f = *zrfRegistry().Find(file)->file;
  if (out_count == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_count = f.model.Count();
}

void ZrfFileGetObjIdFromPathA(const char* object_path, uint64_t file, uint64_t* out_object) {
  const zrfNarrowIn path(object_path);
  ObjIdFromPath(path.get(), file, out_object);
}

void ZrfFileGetObjIdFromPathU(const char* object_path, uint64_t file, uint64_t* out_object) {
  ObjIdFromPath(object_path, file, out_object);
}

// Takes no lock itself; the id lookup locks and unlocks inside. An object whose inFile is false
// gives 0, because the lookup reports it as npos. A null path or a bad handle still raises there.
void ZrfObjExistsU(const char* object_path, uint64_t file, zrfBool* out_exists) {
  if (out_exists == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  uint64_t id = zrfObj::npos;
  ZrfFileGetObjIdFromPathU(object_path, file, &id);
  *out_exists = id != zrfObj::npos ? 1 : 0;
}

void ZrfFileGetObjPathA(char** out_path, uint64_t file, uint64_t object) {
  ObjPath(out_path, file, object, true);
}

void ZrfFileGetObjPathU(char** out_path, uint64_t file, uint64_t object) {
  ObjPath(out_path, file, object, false);
}

void ZrfFileIsSubObjSkippedA(const char* object_path, zrfBool* out_skipped, uint64_t file) {
  // A null result pointer ends the call quietly, before the handle or the path is looked at,
  // whereas other calls here raise for it.
  if (out_skipped == nullptr) return;
  const zrfNarrowIn path(object_path);
  IsSubObjSkipped(path.get(), out_skipped, file);
}

void ZrfFileIsSubObjSkippedU(const char* object_path, zrfBool* out_skipped, uint64_t file) {
  if (out_skipped == nullptr) return;
  IsSubObjSkipped(object_path, out_skipped, file);
}
