/*
 * Runs one step of a buffered read. zrfBufRead checks the handle, fills a zrfBufReadStep from the
 * flags and the optional iterator, lets zrfSelectBuffered act on it, and then takes in objects of
 * the file's model under lockA. The filter decides which objects are offered to zrfTakeIn, and a
 * true result from that call ends the step early, so it is passed up through the helpers.
 */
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
bool TakeInPath(zrfHandle& handle, const std::string& path, const std::vector<std::string>* names,
                const zrfBufReadStep& step) {
  zrfObjLookUp& model = handle.file->model;
  const uint64_t id = model.FindId(path);
  // False means either that the path is absent or that the take-in did not end the step; callers
  // carry on in both cases. The npos test must come first, as ById needs a real id.
  return id != zrfObjLookUp::npos && zrfTakeIn(handle, model.ById(id), names, step);
}

// Takes in, in table order, the file's objects that `accept` takes, until
// a take-in ends the step.
template <typename Accept>
bool TakeInAll(zrfHandle& handle, const zrfBufReadStep& step, Accept accept) {
  zrfObjLookUp& model = handle.file->model;
  for (uint64_t id = 0; id < model.IdLimit(); ++id) {
    zrfObj* obj = model.At(id);
    if (obj != nullptr && accept(*obj) && zrfTakeIn(handle, *obj, nullptr, step)) return true;
  }
  return false;
}

// A filter of one exact path is answered by a single lookup instead of a walk over the whole
// table. Anything else tests each object's path against the filter as a whole, so objects come in
// table order.
void TakeInPlain(zrfHandle& handle, const zrfBufReadStep& step) {
  const zrfFilter& filter = handle.bufRead.filter;
  const auto& elements = filter.Elements();
  if (elements.size() == 1 && elements[0]->Kind() == zrfFilterKindExactMatch) {
    TakeInPath(handle, elements[0]->Pattern(), nullptr, step);
    return;
  }
  TakeInAll(handle, step, [&filter](const zrfObj& obj) { return filter.Match(obj.Path()); });
}

// The group object, then the group's channels in table order.
bool TakeInGroup(zrfHandle& handle, const std::string& groupPath, const zrfBufReadStep& step) {
  // Without a group path there is nothing to take in, and false lets the next filter element
  // proceed.
  if (groupPath.empty()) return false;
  if (TakeInPath(handle, groupPath, nullptr, step)) return true;
  // The channels are still searched when the file has no object for the group itself.
  const std::string name = zrfGroupNameOf(groupPath);
  return TakeInAll(handle, step, [&name](const zrfObj& obj) {
    return zrfLevelOf(obj) == ZRF_OBJ_LEVEL_CHANNEL && zrfGroupNameOf(obj.Path()) == name;
  });
}

// Unlike the plain form, this goes element by element, so objects arrive in filter order first and
// table order within an element. An object matched by two elements is offered to zrfTakeIn twice.
// An empty filter takes every object.
void TakeInExtended(zrfHandle& handle, const zrfBufReadStep& step) {
  const zrfFilter& filter = handle.bufRead.filter;
  if (filter.Empty()) {
    TakeInAll(handle, step, [](const zrfObj&) { return true; });
    return;
  }
  for (const auto& element : filter.Elements()) {
    const zrfFilterElemAbs& e = *element;
    bool stop = false;
    switch (e.Kind()) {
      case zrfFilterKindExactMatch: stop = TakeInPath(handle, e.Pattern(), nullptr, step); break;
      case zrfFilterKindGroupName: stop = TakeInGroup(handle, e.Pattern(), step); break;
      case zrfFilterKindPropExactMatch: {
        // The cast relies on Kind: an element reporting this kind must be a
        // zrfPropFilterElemExactMatch.
        const auto& names = static_cast<const zrfPropFilterElemExactMatch&>(e).PropertyNames();
        stop = TakeInPath(handle, e.Pattern(), &names, step);
        break;
      }
      default:
        stop = TakeInAll(handle, step, [&e](const zrfObj& obj) { return e.Match(obj.Path()); });
        break;
    }
    if (stop) return;
  }
}

}  // namespace

// The null, file and pending-write checks come before *status is cleared, so a failure there
// leaves the caller's value alone; later failures leave it at 0.
void zrfBufRead(zrfHandle& handle, uint32_t flags, uint32_t* status, bool extended) {
  if (status == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (handle.file == nullptr) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  zrfCheckNoPendingWrite(handle);
  *status = 0;
  if (zrfOtherHandleHasRenames(handle)) zrfRaise(ZRF_ERR_RENAME_PENDING);

  zrfBufReadStep step;
  step.flags = flags;
  if (handle.bufRead.iterator) {
    step.withIterator = true;
    step.wideIterator = handle.HasApiFlag(ZRF_API_FLAG_WIDE_ITERATOR);
    if (!handle.bufRead.iterator->Prepare(flags, &step.lastGroup, &step.group)) zrfRaise(ZRF_ERR_ITERATOR_PREPARE);
    // Next replaces the group that Prepare stored, while lastGroup is handed to both calls.
    step.group = handle.bufRead.iterator->Next(&step.lastGroup);
  }

  zrfSelectBuffered(handle, step);
  {
    const zrfMutexLock lock(handle.file->lockA);
    if (extended) {
      TakeInExtended(handle, step);
    } else {
      TakeInPlain(handle, step);
    }
  }
  // Reported only after the take-in has returned, so a step that throws never signals the last
  // group.
  if (step.lastGroup) *status |= ZRF_READ_STATUS_LAST_GROUP;
}
