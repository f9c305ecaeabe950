#include "bufread/zrfBufReadEngine.h"

#include <string>

#include "base/zrfThrow.h"
#include "bufread/zrfBufSelect.h"
#include "bufread/zrfPropFilterElemExactMatch.h"
#include "bufread/zrfTakeIn.h"
#include "reader/zrfPendingCheck.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfFile.h"
#include "format/zrfObjPath.h"
#include "model/zrfHandle.h"
#include "zarf_constants.h"
#include "model/zrfObj.h"

namespace {

// Takes in the file's object of exactly that path, if the file has one.
bool TakeInPath(zrfHandle& buffer, const std::string& path, const std::vector<std::string>* names,
                const zrfBufReadStep& step) {
  zrfObjLookUp& model = buffer.file->model;
  const uint64_t id = model.FindId(path);
  return id != zrfObjLookUp::npos && zrfTakeIn(buffer, model.ById(id), names, step);
}

// Takes in, in table order, the file's objects that `accept` takes, until
// a take-in ends the step.
template <typename Accept>
bool TakeInAll(zrfHandle& buffer, const zrfBufReadStep& step, Accept accept) {
  zrfObjLookUp& model = buffer.file->model;
  for (uint64_t id = 0; id < model.IdLimit(); ++id) {
    zrfObj* obj = model.At(id);
    if (obj != nullptr && accept(*obj) && zrfTakeIn(buffer, *obj, nullptr, step)) return true;
  }
  return false;
}

void TakeInPlain(zrfHandle& buffer, const zrfBufReadStep& step) {
  const zrfFilter& filter = buffer.filter;
  const auto& elements = filter.Elements();
  if (elements.size() == 1 && elements[0]->Kind() == zrfFilterKindExactMatch) {
    TakeInPath(buffer, elements[0]->Pattern(), nullptr, step);
    return;
  }
  TakeInAll(buffer, step, [&filter](const zrfObj& obj) { return filter.Match(obj.Path()); });
}

// The group object, then the group's channels in table order.
bool TakeInGroup(zrfHandle& buffer, const std::string& groupPath, const zrfBufReadStep& step) {
  if (groupPath.empty()) return false;
  if (TakeInPath(buffer, groupPath, nullptr, step)) return true;
  const std::string name = zrfGroupNameOf(groupPath);
  return TakeInAll(buffer, step, [&name](const zrfObj& obj) {
    return zrfLevelOf(obj) == ZRF_OBJ_LEVEL_CHANNEL && zrfGroupNameOf(obj.Path()) == name;
  });
}

void TakeInExtended(zrfHandle& buffer, const zrfBufReadStep& step) {
  const zrfFilter& filter = buffer.filter;
  if (filter.Empty()) {
    TakeInAll(buffer, step, [](const zrfObj&) { return true; });
    return;
  }
  for (const auto& element : filter.Elements()) {
    const zrfFilterElemAbs& e = *element;
    bool stop = false;
    switch (e.Kind()) {
      case zrfFilterKindExactMatch: stop = TakeInPath(buffer, e.Pattern(), nullptr, step); break;
      case zrfFilterKindGroupName: stop = TakeInGroup(buffer, e.Pattern(), step); break;
      case zrfFilterKindPropExactMatch: {
        const auto& names = static_cast<const zrfPropFilterElemExactMatch&>(e).PropertyNames();
        stop = TakeInPath(buffer, e.Pattern(), &names, step);
        break;
      }
      default:
        stop = TakeInAll(buffer, step, [&e](const zrfObj& obj) { return e.Match(obj.Path()); });
        break;
    }
    if (stop) return;
  }
}

}  // namespace

void zrfBufRead(zrfHandle& buffer, uint32_t flags, uint32_t* status, bool extended) {
  if (status == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (buffer.file == nullptr) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  zrfCheckNoPendingWrite(buffer);
  *status = 0;
  if (zrfOtherHandleHasRenames(buffer)) zrfRaise(ZRF_ERR_RENAME_PENDING);

  zrfBufReadStep step;
  step.flags = flags;
  if (buffer.iterator) {
    step.withIterator = true;
    step.wideIterator = buffer.HasApiFlag(ZRF_API_FLAG_WIDE_ITERATOR);
    if (!buffer.iterator->Prepare(flags, &step.lastGroup, &step.group)) zrfRaise(ZRF_ERR_ITERATOR_PREPARE);
    step.group = buffer.iterator->Next(&step.lastGroup);
  }

  zrfSelectBuffered(buffer, step);
  {
    const zrfMutexLock lock(buffer.file->lockA);
    if (extended) {
      TakeInExtended(buffer, step);
    } else {
      TakeInPlain(buffer, step);
    }
  }
  if (step.lastGroup) *status |= ZRF_READ_STATUS_LAST_GROUP;
}
