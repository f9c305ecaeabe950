#include "writer/zrfMinBufSize.h"

#include <string>

#include "base/zrfThrow.h"
#include "model/zrfFile.h"
#include "format/zrfObjPath.h"
#include "zarf_constants.h"

namespace {

constexpr uint32_t kMaxInheritedSets = 0xFFFFFFFEu;

// The own value of the model object at `path`, or npos.
uint64_t OwnValueAt(const zrfFile& file, const std::string& path) {
  const uint64_t id = file.model.FindId(path);
  const zrfObj* obj = id == zrfObj::npos ? nullptr : file.model.At(id);
  return obj ? obj->minBufSize : zrfObj::npos;
}

}  // namespace

uint64_t zrfEffectiveMinBufSize(const zrfFile& file, const zrfObj& modelObj) {
  if (modelObj.minBufSize != zrfObj::npos) return modelObj.minBufSize;
  const std::string& path = modelObj.Path();
  if (path != "/") {
    if (zrfObjLevel(path) == ZRF_OBJ_LEVEL_CHANNEL) {
      const uint64_t group = OwnValueAt(file, zrfMakeObjPath(zrfGroupNameOf(path)));
      if (group != zrfObj::npos) return group;
    }
    const uint64_t root = OwnValueAt(file, "/");
    if (root != zrfObj::npos) return root;
  }
  return 0;
}

void zrfSetMinBufSize(zrfFile& file, zrfObj& modelObj, uint64_t size) {
  if (modelObj.Path() == "/" || zrfObjLevel(modelObj.Path()) == ZRF_OBJ_LEVEL_GROUP) {
    if (file.writer.minBufSizeSetCount >= kMaxInheritedSets) zrfRaise(ZRF_ERR_NOT_SUPPORTED);
    ++file.writer.minBufSizeSetCount;
  }
  modelObj.minBufSize = size;
}
