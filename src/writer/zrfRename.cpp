#include "writer/zrfRename.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/zrfThrow.h"
#include "format/zrfRenameRule.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfFile.h"
#include "format/zrfObjPath.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "zarf_constants.h"

namespace {

const char kGroupNameProp[] = "KX_UpdateGroupName";
const char kChannelNameProp[] = "KX_UpdateChannelName";

struct zrfMove {
  uint64_t id;
  std::string newPath;
};

// The model object at `path` other than `self`, or null.
const zrfObj* OtherModelObjAt(const zrfFile& file, const std::string& path, const zrfObj* self) {
  const uint64_t id = file.model.FindId(path);
  const zrfObj* there = id == zrfObj::npos ? nullptr : file.model.At(id);
  return there == self ? nullptr : there;
}

void CheckMove(const zrfHandle& handle, const zrfObj& obj, const std::string& newPath) {
  const zrfFile& file = *handle.file;
  if (file.IsSkippedPath(obj.Path()) || (obj.twin && file.IsSkippedPath(obj.twin->Path()))) {
    zrfRaise(ZRF_ERR_SKIPPED_PATH);
  }
  if (OtherModelObjAt(file, newPath, obj.twin) != nullptr) zrfRaise(ZRF_ERR_OBJECT_EXISTS);
  if (file.IsSkippedPath(newPath)) zrfRaise(ZRF_ERR_OBJECT_EXISTS);
  const uint64_t inView = handle.view.objects.FindId(newPath);
  if (inView != zrfObj::npos && handle.view.objects.At(inView) != &obj) zrfRaise(ZRF_ERR_OBJECT_EXISTS);
}

// True for the group path itself and the paths of channels in it.
bool IsInGroup(const std::string& path, const std::string& groupPath) {
  return path == groupPath ||
         (zrfObjLevel(path) == ZRF_OBJ_LEVEL_CHANNEL && zrfMakeObjPath(zrfGroupNameOf(path)) == groupPath);
}

// Written, a group rename moves every model object under the old path,
// also those the view does not hold: so nothing but the moving objects may
// be at or under the new path, in the model or in the view, or two objects
// end up sharing a path.
void CheckGroupTargetFree(const zrfHandle& handle, const std::string& newPath, const std::vector<zrfMove>& moves) {
  std::vector<const zrfObj*> moving;
  for (const zrfMove& m : moves) moving.push_back(handle.view.objects.ById(m.id).twin);
  const zrfObjLookUp* const tables[] = {&handle.view.objects, &handle.file->model};
  for (const zrfObjLookUp* table : tables) {
    for (uint64_t id = 0; id < table->IdLimit(); ++id) {
      const zrfObj* obj = table->At(id);
      if (obj == nullptr || !IsInGroup(obj->Path(), newPath)) continue;
      if (std::find(moving.begin(), moving.end(), obj) == moving.end()) zrfRaise(ZRF_ERR_OBJECT_EXISTS);
    }
  }
}

uint64_t ViewIdOf(const zrfHandle& handle, const zrfObj& obj) {
  const uint64_t id = handle.view.objects.FindId(obj.Path());
  if (id == zrfObj::npos || handle.view.objects.At(id) != &obj) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  return id;
}

// Checks every move, then carries them all out and marks `renamed` with the
// reserved property and its rename flag.
void Carry(zrfHandle& handle, const std::vector<zrfMove>& moves, zrfObj& renamed, const char* prop,
           const std::string& value, uint32_t flag) {
  if (zrfOtherHandleWriting(handle)) zrfRaise(ZRF_ERR_WRITE_PENDING);
  for (const zrfMove& m : moves) CheckMove(handle, handle.view.objects.ById(m.id), m.newPath);

  zrfCursor cursor(value.c_str(), value.size() + 1);
  renamed.SetProp(prop, zrfTypeString, cursor);
  for (const zrfMove& m : moves) {
    handle.view.objects.Rename(m.id, m.newPath);
    zrfObj& moved = handle.view.objects.ById(m.id);
    moved.pathUpdate = 1;
    if (moved.twin) moved.twin->pathUpdate = 1;
  }
  renamed.renameFlags |= flag;
  renamed.metaUnchanged = false;
}

}  // namespace

bool zrfIsRenameProp(const std::string& name) {
  return name == kGroupNameProp || name == kChannelNameProp;
}

void zrfRenameGroup(zrfHandle& handle, zrfObj& group, const std::string& newName) {
  const std::string oldPath = group.Path();
  const std::string newPath = zrfMakeObjPath(newName);
  if (newPath == oldPath) return;
  const zrfRename rule{oldPath, newPath, 1};

  std::vector<zrfMove> moves;
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    const zrfObj* obj = handle.view.objects.At(id);
    if (obj == nullptr) continue;
    if (auto moved = zrfApplyRename(rule, obj->Path())) moves.push_back({id, *moved});
  }
  if (zrfOtherHandleWriting(handle)) zrfRaise(ZRF_ERR_WRITE_PENDING);
  CheckGroupTargetFree(handle, newPath, moves);
  Carry(handle, moves, group, kGroupNameProp, newName, zrfObj::kGroupRenamed);
}

void zrfRenameChannel(zrfHandle& handle, zrfObj& channel, const std::string& newName) {
  const std::string newPath = zrfPathWithChannelName(channel.Path(), newName);
  if (newPath == channel.Path()) return;
  Carry(handle, {{ViewIdOf(handle, channel), newPath}}, channel, kChannelNameProp, newName,
        zrfObj::kChannelRenamed);
}

void zrfMoveChannel(zrfHandle& handle, zrfObj& channel, const std::string& groupName) {
  const std::string newPath = zrfPathInGroup(channel.Path(), groupName);
  if (newPath == channel.Path()) return;
  Carry(handle, {{ViewIdOf(handle, channel), newPath}}, channel, kGroupNameProp, groupName,
        zrfObj::kGroupRenamed);
}

namespace {

// The model objects a written rename of `obj` moves, with their new paths.
std::vector<zrfMove> ModelMoves(const zrfFile& file, const zrfObj& obj) {
  std::vector<zrfMove> moves;
  const zrfObj* twin = obj.twin;
  if (twin == nullptr || twin->Path() == obj.Path()) return moves;
  if (obj.level != ZRF_OBJ_LEVEL_GROUP) {
    moves.push_back({file.model.FindId(twin->Path()), obj.Path()});
    return moves;
  }
  const zrfRename rule{twin->Path(), obj.Path(), 1};
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* m = file.model.At(id);
    if (m == nullptr) continue;
    if (auto moved = zrfApplyRename(rule, m->Path())) moves.push_back({id, *moved});
  }
  return moves;
}

}  // namespace

void zrfCheckRenameTargets(const zrfHandle& handle) {
  const zrfFile& file = *handle.file;
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    const zrfObj* obj = handle.view.objects.At(id);
    if (obj == nullptr || obj->renameFlags == 0) continue;
    for (const zrfMove& m : ModelMoves(file, *obj)) {
      if (OtherModelObjAt(file, m.newPath, file.model.At(m.id)) != nullptr) {
        zrfRaise(ZRF_ERR_OBJECT_EXISTS);
      }
    }
  }
}

namespace {

// The objects of every handle's view that stand for `moved` follow it to its
// new path: a handle must not hold the model object under its old path
// while a look-up of the new one gives it a second view object, which the
// next segment would list under the same path.
void MoveViewObjects(zrfFile& file, const zrfObj& moved, const std::string& newPath) {
  for (zrfHandle* handle : file.handles) {
    zrfObjLookUp& view = handle->view.objects;
    if (view.FindId(newPath) != zrfObj::npos) continue;
    for (uint64_t id = 0; id < view.IdLimit(); ++id) {
      const zrfObj* obj = view.At(id);
      if (obj != nullptr && obj->twin == &moved) {
        view.Rename(id, newPath);
        break;
      }
    }
  }
}

}  // namespace

void zrfApplyWrittenRename(zrfFile& file, zrfObj& obj) {
  // Every new path is free: a group's new paths all lie under its new name,
  // which zrfCheckRenameTargets found unused.
  for (const zrfMove& m : ModelMoves(file, obj)) {
    if (m.id == zrfObj::npos) continue;
    file.model.Rename(m.id, m.newPath);
    zrfObj& moved = file.model.ById(m.id);
    moved.pathUpdate = 0;
    MoveViewObjects(file, moved, m.newPath);
  }
}
