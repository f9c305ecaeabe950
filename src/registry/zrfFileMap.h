#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/zrfMutex.h"

class zrfFile;

// Identity of an open file: device and inode for a file on disk (path
// empty), all ones and the normalised path for a file held in memory.
struct zrfFileKey {
  uint64_t device;
  uint64_t inode;
  std::string path;
};

struct zrfKeyCompare {
  bool operator()(const zrfFileKey& a, const zrfFileKey& b) const;
};

// The shared file objects of all open files, one per file however many
// handles and path forms reach it.
class zrfFileMap {
 public:
  ~zrfFileMap();

  zrfFile* Find(const zrfFileKey& key);
  void Insert(const zrfFileKey& key, zrfFile* file);
  // Removes the entry that holds `file`; the file object is not destroyed.
  void Erase(zrfFile* file);
  size_t Count();

 private:
  zrfMutex mutex_;
  std::map<zrfFileKey, zrfFile*, zrfKeyCompare> files_;
};

zrfFileMap& zrfFiles();
