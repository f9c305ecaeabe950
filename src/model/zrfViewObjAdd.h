#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class zrfFile;
class zrfObjLookUp;
class zrfHandle;

// What adding an object to a handle's write-side view needs to know about
// the shared file; the file object fills it in.
struct zrfViewFileFacts {
  zrfFile* file = nullptr;
  // The file model, which receives the twin when it lacks the path.
  zrfObjLookUp* model = nullptr;
  uint32_t version = 0;
  // The file's path, for the file object's default "name"; the file
  // object keeps it for as long as the facts are used.
  std::string_view filePath;
  bool inMemory = false;
  // True for paths among the file's paths with skipped sub-objects.
  std::function<bool(const std::string&)> isSkipped;
};

// Adds a new object for `path` to the view of `handle` and returns its
// id. The object is linked to the file model's object of the same path (its
// twin), which is created when absent; the twin's writer link gets the id.
// On a 4713 file the file object gets a "name" property with the file's
// base name unless its twin has one.
// Fails with ZRF_ERR_SKIPPED_PATH for a path with skipped sub-objects, with ZRF_ERR_OBJECT_EXISTS
// when the view holds the path already or the twin has a pending path update.
uint64_t zrfViewAddObj(zrfObjLookUp& view, zrfHandle* handle, const zrfViewFileFacts& facts,
                       const std::string& path);

// The file's base name: for a file on disk the text between the last "/"
// (or the start of a path without one) and the last "." after it (or the
// end of a name without one); for a file in memory the text before the last
// "." (the whole path without one).
std::string zrfFileBaseName(std::string_view filePath, bool inMemory);
