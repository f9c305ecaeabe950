/*
 * Maps file identities to shared file objects, with each operation under one mutex. The map
 * deletes the objects still in it when it is destroyed.
 */
#include "registry/zrfFileMap.h"

#include "model/zrfFile.h"

bool zrfKeyCompare::operator()(const zrfFileKey& a, const zrfFileKey& b) const {
  if (a.device != b.device) return a.device < b.device;
  if (a.inode != b.inode) return a.inode < b.inode;
  // Files in memory have no device and inode; their paths tell them apart.
  if (a.device == UINT64_MAX && a.inode == UINT64_MAX) return a.path < b.path;
  // Same device and inode means the same file, whatever the paths say.
  return false;
}

zrfFileMap::~zrfFileMap() {
  for (auto& entry : files_) delete entry.second;
}

zrfFile* zrfFileMap::Find(const zrfFileKey& key) {
  zrfMutexLock lock(mutex_);
  auto it = files_.find(key);
  return it == files_.end() ? nullptr : it->second;
}

void zrfFileMap::Insert(const zrfFileKey& key, zrfFile* file) {
  zrfMutexLock lock(mutex_);
  // An existing entry is overwritten and its old object is not deleted.
  files_[key] = file;
}

void zrfFileMap::Erase(zrfFile* file) {
  zrfMutexLock lock(mutex_);
  // Searched by pointer, since the caller passes no key.
  for (auto it = files_.begin(); it != files_.end(); ++it) {
    if (it->second == file) {
      files_.erase(it);
      return;
    }
  }
}

size_t zrfFileMap::Count() {
  zrfMutexLock lock(mutex_);
  return files_.size();
}
