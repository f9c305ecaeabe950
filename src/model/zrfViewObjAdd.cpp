#include "model/zrfViewObjAdd.h"

#include <memory>

#include "base/zrfThrow.h"
#include "model/zrfObjLookUp.h"
#include "format/zrfTypeTable.h"
#include "format/zrfFormatConstants.h"

namespace {

zrfObj& TwinFor(const zrfViewFileFacts& facts, const std::string& path) {
  zrfObjLookUp& model = *facts.model;
  uint64_t id = model.FindId(path);
  if (id == zrfObjLookUp::npos) id = model.Add(std::make_unique<zrfObj>(path, facts.file));
  return model.ById(id);
}

}  // namespace

std::string zrfFileBaseName(std::string_view filePath, bool inMemory) {
  const size_t dot = filePath.rfind('.');
  if (inMemory) return std::string(filePath.substr(0, dot));
  // A path without a directory part ("run.zarf") names a file of the
  // current directory; a name without an extension is its own base name.
  const size_t slash = filePath.rfind('/');
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t end = dot == std::string_view::npos || dot < start ? filePath.size() : dot;
  return std::string(filePath.substr(start, end - start));
}

uint64_t zrfViewAddObj(zrfObjLookUp& view, zrfHandle* handle, const zrfViewFileFacts& facts,
                       const std::string& path) {
  if (facts.isSkipped && facts.isSkipped(path)) zrfRaise(ZRF_ERR_SKIPPED_PATH);

  zrfObj& twin = TwinFor(facts, path);
  auto obj = std::make_unique<zrfObj>(path, facts.file, handle);
  obj->twin = &twin;
  if (facts.version >= kVersionWithNames && path == "/" && twin.FindProp("name") == zrfObj::npos) {
    const std::string base = zrfFileBaseName(facts.filePath, facts.inMemory);
    zrfCursor value(base.c_str(), base.size() + 1);
    obj->SetProp("name", zrfTypeString, value);
  }

  if (view.FindId(path) != zrfObjLookUp::npos) zrfRaise(ZRF_ERR_OBJECT_EXISTS);
  // Checked before the object is stored, so that a refused object does not
  // stay behind in the view half linked.
  if (twin.pathUpdate) zrfRaise(ZRF_ERR_OBJECT_EXISTS);

  const uint64_t id = view.Add(std::move(obj));
  zrfObj& stored = view.ById(id);
  stored.created = true;
  twin.writerLink = id;
  return id;
}
